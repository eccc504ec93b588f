// The few facts of the whole file that the explanation of any one line
// needs, taken in the doctor's one reading, in memory that does not grow
// with the file.
#pragma once

#include "config/key_file.h"
#include "tools/doctor/doctor_text.h"
#include "tools/doctor/line_view.h"

#include <array>
#include <cstdint>
#include <string>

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
