// The doctor's own view of one line of a key file: its first bytes, to show
// and quote, and which key names it contains in any case. It decides nothing:
// what a line binds comes from the reader's report, never from here.
#pragma once

#include "config/key_bindings.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct LineView {
    static constexpr std::size_t heldSize = 256; // bytes kept to show and quote
    static constexpr std::size_t ringSize = 16;  // above the longest key name
    std::string held;                            // the line's first bytes
    std::uint64_t length = 0;                    // all the line's bytes, held or not
    bool sawEquals = false; // the value text's first bytes, after the first "="
    std::string valueHeld;
    std::uint64_t valueLength = 0;
    char ring[ringSize] = {}; // the last bytes, to spot names however long the line
    std::size_t ringCount = 0;
    std::size_t ringEnd = 0;
    unsigned names = 0;                   // one bit per keyNames index: found with the exact case
    std::size_t wrongCase = keyNameCount; // the first name found only in another case
    std::string wrongCaseText;            // as the line spells it, such as "clutch"
};

void addLineByte(LineView &view, char byte);
void clearLineView(LineView &view);

// For people: printable ASCII as it is, anything else as \t or \xNN, cut at
// `limit` characters with "..."; a CR that ends the line is left out.
std::string shownText(const std::string &bytes, bool complete, std::size_t limit);

// The line as held, and whether it is all there.
inline bool lineComplete(const LineView &view) { return view.length <= view.held.size(); }
