// The doctor's own view of one line of a key file: its first bytes, to show
// and quote, and a key name it contains only in another case. It decides
// nothing: what a line binds, and which names it holds, come from the
// reader's report, never from here.
#pragma once

#include "config/key_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct LineView {
    static constexpr std::size_t heldSize = 256; // bytes kept to show and quote
    std::string held;                            // the line's first bytes
    std::uint64_t length = 0;                    // all the line's bytes, held or not
    bool sawEquals = false; // the value text's first bytes, after the first "="
    std::string valueHeld;
    std::uint64_t valueLength = 0;
    LineTail tail;                        // the reader's tail, to spot names however long the line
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
