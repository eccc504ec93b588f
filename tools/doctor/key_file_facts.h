// What the doctor's one reading of a key file gathers, in memory that does
// not grow with the file: runs of line numbers for people ("lines 1, 3-23,
// 30"), its own view of the line being read, and the few facts of the whole
// file that the explanation of any one line needs.
#pragma once

#include "config/key_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Ascending line numbers as runs: the first `maxRuns` runs, then only a
// count of the lines after them.
struct LineList {
    static constexpr std::size_t maxRuns = 8;
    struct Run {
        std::uint64_t first, last;
    };
    std::array<Run, maxRuns> runs{};
    std::size_t runCount = 0;
    std::uint64_t linesMore = 0; // lines after the runs kept
    std::uint64_t count = 0;     // every line added
};

// Adds `line`, no lower than the last added; the last line again is not
// added twice.
void addLine(LineList &lines, std::uint64_t line);

// "7", "1, 3-23, 30", "1, 3, 5, 7, 9, 11, 13, 15 and 4 more".
std::string lineRanges(const LineList &lines);

// "line 7" or "lines 1, 3-23".
std::string linesText(const LineList &lines);

// The doctor's own view of the line being read: its first bytes, to show and
// quote, and a key name it holds only in another case. It decides nothing:
// where the line ends, what it binds and which names it holds come from the
// reader's report, never from here.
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

// The few facts of the whole file that the explanation of any one line
// needs, taken in the doctor's one reading, in memory that does not grow
// with the file.

// A line that named a key and gave it a value that binds nothing, as in
// "Clutch = Shift".
struct TriedLine {
    std::uint64_t line = 0; // 0: none
    KeyLineReport::Value outcome = KeyLineReport::Value::NoValueText;
    std::string value; // the value text's first bytes, spaces around it dropped
    bool complete = true;
};

struct KeyLineFacts {
    std::uint64_t lastSet = 0; // the last line that sets the key; 0: none
    TriedLine lastTried;       // the last line that tried to
};

struct FileFacts {
    static constexpr std::size_t triedValueSize = 40; // bytes of a tried value kept
    std::array<KeyLineFacts, keyNameCount> keys{};
    std::string start;       // the file's first bytes, to tell its encoding
    bool anyKeyLine = false; // a line that the plugin reads names a key
    bool empty = true;
    std::uint64_t ctrlZLine = 0; // the line whose 0x1A byte ends the file; 0: none
    KeyBindings bindings;        // as the plugin reads them
    LineList noteAfterNumber;    // lines that set a key and go on past spaces: "16 ; Shift"
};

// Takes what the line adds to the facts, and the file's bytes as they are
// read.
void takeLineFacts(FileFacts &facts, const SeenLine &line);
void takeFileBytes(FileFacts &facts, const char *bytes, std::size_t count);

// A line that sets its key from a number that spaces and more text follow,
// as in "Clutch=16 ; Shift".
bool noteAfterNumber(const SeenLine &line);

// A line that tries to set its key and binds nothing: it names the key and
// has an "=", and is not a note.
bool triesAndFails(const SeenLine &line);

// The key names in the line, but `except` (keyNameCount: none left out), as
// "A", "A and B", "A, B and C".
std::string keyNamesInLine(const KeyLineReport &report, std::size_t except);
