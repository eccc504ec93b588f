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

#include <array>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <iosfwd>

// Relative: resolved against the current working directory at each open.
inline constexpr char keyFileName[] = "Korvaneconfig.ini";

// The whitespace that number parsing skips: space, \t \n \v \f \r.
inline constexpr bool isValueSpace(unsigned char byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// Decimal number parsing as the key file defines it: leading whitespace, one
// optional sign, then a run of digits ending at the first non-digit. Fails on
// no digits or outside the int32 range.
struct NumberScan {
    enum class Phase : std::uint8_t { LeadingSpace, AfterSign, Digits, Done };
    Phase phase = Phase::LeadingSpace;
    bool negative = false;
    bool sawDigit = false;
    bool outOfRange = false;
    std::int64_t magnitude = 0; // never past 2147483648, so it never overflows
    std::uint64_t spaces = 0;   // leading whitespace bytes: where the number begins
    std::uint64_t taken = 0;    // bytes of the sign and the digits
};

void scanNumberByte(NumberScan &scan, unsigned char byte);
// The parsed number, or false when the text held none in range.
bool scannedNumber(const NumberScan &scan, std::int32_t &value);

// The line's last bytes, as many as the longest key name: enough to tell
// whether a name ends at the newest byte, however the file is cut into
// chunks. The reader and the key file doctor spot names with it.
struct LineTail {
    static constexpr std::size_t size = longestKeyNameLength();
    // Each byte is written twice, `size` apart, so that the last `size`
    // bytes always lie in one run, from bytes[next], without moving any.
    // Not plain char, which the compiler must assume aliases every other
    // field: with char, each byte stored would force the scan's counters
    // back through memory.
    enum class Byte : unsigned char {};
    Byte bytes[2 * size] = {};
    std::size_t next = 0;    // where the next byte goes, below size
    std::uint64_t count = 0; // the line's bytes so far, all of them
};

inline void addTailByte(LineTail &tail, char byte) {
    tail.bytes[tail.next] = static_cast<LineTail::Byte>(byte);
    tail.bytes[tail.next + LineTail::size] = static_cast<LineTail::Byte>(byte);
    tail.next = tail.next + 1 == LineTail::size ? 0 : tail.next + 1;
    ++tail.count;
}

// The last `length` bytes of the line so far, oldest first; null when it
// has fewer.
inline const char *tailEnd(const LineTail &tail, std::size_t length) {
    return length <= LineTail::size && length <= tail.count
               ? reinterpret_cast<const char *>(tail.bytes + tail.next + (LineTail::size - length))
               : nullptr;
}

// Where in a line each key name first begins (index as keyNames), exact case.
using NamePositions = std::array<std::uint64_t, keyNameCount>;
inline constexpr std::uint64_t notFound = ~std::uint64_t{0};
constexpr NamePositions noNamePositions() {
    NamePositions positions{};
    for (std::uint64_t &at : positions) at = notFound;
    return positions;
}

// What the reader did with one line, for tools that explain a key file. The
// plugin asks for no report; a report costs nothing unless an observer is set.
// Offsets count bytes from the line's start; the LF that ends a line is not
// part of it, a CR before that LF is.
struct KeyLineReport {
    enum class Value : std::uint8_t {
        Number,      // the value text begins with a number in range
        NoValueText, // the value text is empty or whitespace alone
        NoDigit,     // no digit right after the whitespace and the sign
        OutOfRange,  // digits, but outside -2147483648 to 2147483647
    };
    std::uint64_t number = 0;        // 1 for the file's first line
    std::uint64_t length = 0;        // the line's bytes
    std::size_t name = keyNameCount; // the name that binds (keyNames index); keyNameCount: none
    NamePositions nameAt = noNamePositions(); // every name in the line; notFound if absent
    bool valueAfterEquals = false;            // else the value text is the whole line
    std::uint64_t valueStart = 0;             // where the value text begins
    // The number's sign and digits, [numberStart, numberEnd). Without digits
    // both are where a number was looked for: the first byte after the
    // whitespace (the line's length when there is none).
    std::uint64_t numberStart = 0;
    std::uint64_t numberEnd = 0;
    Value outcome = Value::NoValueText; // how the value text parsed
    std::int32_t value = 0;             // the number, when outcome is Number
    bool endedByCtrlZ = false;          // a 0x1A byte ended this line and the file
};
using KeyLineObserver = void (*)(void *context, const KeyLineReport &report);

// The reader's state between bytes: what the current line has shown so far.
struct KeyFileScan {
    LineTail tail;                        // to spot names across chunks
    std::size_t firstName = keyNameCount; // index into keyNames; keyNameCount: none yet
    // The names seen so far in the line; without an observer only those up
    // to the one that binds, which is all the plugin needs.
    NamePositions nameAt = noNamePositions();
    std::uint64_t equalsAt = 0; // where the first "=" is, when sawEquals
    bool sawEquals = false;
    NumberScan fromLineStart;           // the value text when the line has no "="
    NumberScan afterEquals;             // the value text after the first "="
    bool fileEnded = false;             // a 0x1A byte ends the file, as text mode reads it
    std::uint64_t linesEnded = 0;       // lines handled so far
    KeyLineObserver observer = nullptr; // told of each line as it ends; none in the plugin
    void *observerContext = nullptr;
};

// Has `scan` append each line's report to `reports` (a std::vector, say),
// for tools and tests that look at all of them.
template <typename Reports> void collectLineReports(KeyFileScan &scan, Reports &reports) {
    scan.observer = [](void *context, const KeyLineReport &report) {
        static_cast<Reports *>(context)->push_back(report);
    };
    scan.observerContext = &reports;
}

// Feeds the next bytes of the file; lines are applied to `bindings` as they end.
void scanKeyFileBytes(KeyFileScan &scan, KeyBindings &bindings, const char *bytes,
                      std::size_t count);
// Applies a last line that ended at the end of the file without a line feed.
void finishKeyFile(KeyFileScan &scan, KeyBindings &bindings);

// The next bytes of `in` into `buffer`: what one read of the file delivers,
// at most `size`. 0 at the end of the file or on a read error (then
// in.bad()); bytes delivered before an error are never dropped.
std::size_t readKeyFileChunk(std::istream &in, char *buffer, std::size_t size);

// Reads a whole key file from `in`. A read error ends reading: the lines
// before it keep what they set, and a line that the error cuts short sets
// nothing.
void readKeyBindings(std::istream &in, KeyBindings &bindings);

// How both the probe and the reader open the key file: input alone is
// read-only, text mode and never creates the file, and both the MSVC and the
// MinGW runtimes open it sharing reads and writes with other openers.
inline constexpr std::ios::openmode keyFileMode = std::ios::in;

// Reads the file at `path` into `bindings`; false when it could not be opened.
bool readKeyFile(const char *path, KeyBindings &bindings);

// The plugin's reader: "Korvaneconfig.ini" in the current working directory.
void loadKeyBindings(KeyBindings &bindings);
