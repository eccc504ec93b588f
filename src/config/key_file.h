// The key file "Korvaneconfig.ini": lines of bytes, each of which may bind one
// key. Cheap and forgiving by design: no sections, no comments, no trimming,
// nothing reported. A line that contains one of the key names (the first in
// table order wins) sets that field from the decimal number after the line's
// first "=", or from the line's start when it has no "=". A value that does
// not parse leaves the field as it was.
//
// The reader streams: it looks at each byte once and never holds a line, so
// any file loads in the same small, fixed memory.
#pragma once

#include "config/key_bindings.h"

#include <cstddef>
#include <cstdint>
#include <ios>
#include <iosfwd>

// Relative: resolved against the current working directory at each open.
inline constexpr char keyFileName[] = "Korvaneconfig.ini";

// Decimal number parsing as the key file defines it: leading whitespace
// (space, \t \n \v \f \r), one optional sign, then a run of digits ending at
// the first non-digit. Fails on no digits or outside the int32 range.
struct NumberScan {
    enum class Phase : std::uint8_t { LeadingSpace, AfterSign, Digits, Done };
    Phase phase = Phase::LeadingSpace;
    bool negative = false;
    bool sawDigit = false;
    bool outOfRange = false;
    std::int64_t magnitude = 0; // never past 2147483648, so it never overflows
};

void scanNumberByte(NumberScan &scan, unsigned char byte);
// The parsed number, or false when the text held none in range.
bool scannedNumber(const NumberScan &scan, std::int32_t &value);

// What the reader did with one line, for tools that explain a key file. The
// plugin asks for no report; a report costs nothing unless an observer is set.
struct KeyLineReport {
    enum class Value : std::uint8_t { Number, NoNumber, OutOfRange };
    std::uint64_t number = 0;        // 1 for the file's first line
    std::size_t name = keyNameCount; // index into keyNames; keyNameCount: no name
    bool valueAfterEquals = false;   // else the value text is the whole line
    Value outcome = Value::NoNumber; // how the value text parsed
    std::int32_t value = 0;          // the number, when outcome is Number
    bool endedByCtrlZ = false;       // a 0x1A byte ended this line and the file
};
using KeyLineObserver = void (*)(void *context, const KeyLineReport &report);

// The reader's state between bytes: what the current line has shown so far.
struct KeyFileScan {
    // The line's last 16 bytes, newest in the lowest byte of `recent`, to spot
    // names across chunks. Zero before the line's start, which no name holds.
    std::uint64_t recent = 0;
    std::uint64_t earlier = 0;
    std::size_t firstName = keyNameCount; // index into keyNames; keyNameCount: none yet
    bool lineHasBytes = false;
    bool sawEquals = false;
    NumberScan fromLineStart;           // the value text when the line has no "="
    NumberScan afterEquals;             // the value text after the first "="
    bool fileEnded = false;             // a 0x1A byte ends the file, as text mode reads it
    std::uint64_t linesEnded = 0;       // lines handled so far
    KeyLineObserver observer = nullptr; // told of each line as it ends; none in the plugin
    void *observerContext = nullptr;
};

// Feeds the next bytes of the file; lines are applied to `bindings` as they end.
void scanKeyFileBytes(KeyFileScan &scan, KeyBindings &bindings, const char *bytes,
                      std::size_t count);
// Applies a last line that ended at the end of the file without a line feed.
void finishKeyFile(KeyFileScan &scan, KeyBindings &bindings);

// Reads a whole key file from `in`; a read error ends reading, keeping what
// the lines before it set.
void readKeyBindings(std::istream &in, KeyBindings &bindings);

// How both the probe and the reader open the key file: input alone is
// read-only, text mode and never creates the file, and both the MSVC and the
// MinGW runtimes open it sharing reads and writes with other openers.
inline constexpr std::ios::openmode keyFileMode = std::ios::in;

// Reads the file at `path` into `bindings`; false when it could not be opened.
bool readKeyFile(const char *path, KeyBindings &bindings);

// The plugin's reader: "Korvaneconfig.ini" in the current working directory.
void loadKeyBindings(KeyBindings &bindings);
