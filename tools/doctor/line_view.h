// The doctor's own view of the line being read: its first bytes, to show and
// quote, and a key name it holds only in another case. It decides nothing:
// where the line ends, what it binds and which names it holds come from the
// reader's report, never from here.
#pragma once

#include "config/key_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct LineView {
    static constexpr std::size_t heldSize = 256; // bytes kept to show and quote
    std::string held;                            // the line's first bytes
    std::uint64_t length = 0;                    // all the bytes added, held or not
    LineTail tail;                        // the line's last bytes, to spot names however far in
    std::size_t wrongCase = keyNameCount; // the first name found only in another case
    std::string wrongCaseText;            // as the line spells it, such as "clutch"
};

// The line's next bytes, in order.
void addLineBytes(LineView &view, const char *bytes, std::size_t count);
void clearLineView(LineView &view);

// A line once the reader has reported it: the report, and the doctor's view
// of the same bytes.
struct SeenLine {
    const KeyLineReport &report;
    const LineView &view;
};

// The file's bytes [from, to) (offsets in the file) that the view holds;
// `complete` is false when some of them lie past the held bytes.
std::string heldBytes(const SeenLine &line, std::uint64_t from, std::uint64_t to, bool &complete);
// The whole line, without its line end.
std::string lineBytes(const SeenLine &line, bool &complete);
// The value text, as the reader took it.
std::string valueBytes(const SeenLine &line, bool &complete);
