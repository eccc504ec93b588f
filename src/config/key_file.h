// The key file "Korvaneconfig.ini": lines of bytes, each of which may bind one
// key. Cheap and forgiving by design: no sections, no comments, no trimming,
// nothing reported. A line that contains one of the key names (the first in
// table order wins) sets that field from the decimal number after the line's
// first "=", or from the line's start when it has no "=". A value that does
// not parse leaves the field as it was.
//
// The reader streams: it looks at each byte once and never holds a line, so
// any file loads in the same small, fixed memory. Tools that explain or edit
// a key file read it through the same stream, with a report of each line.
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
// chunks. A ring: each byte takes the place of the oldest.
struct LineTail {
    static constexpr std::size_t size = longestKeyNameLength();
    // Not plain char, which the compiler must assume aliases every other
    // field: with char, each byte stored would force the scan's counters
    // back through memory.
    enum class Byte : unsigned char {};
    Byte bytes[size] = {};
    std::size_t newest = size - 1; // where the newest byte is
    std::uint64_t count = 0;       // the line's bytes so far, all of them
};

inline void addTailByte(LineTail &tail, char byte) {
    tail.newest = tail.newest + 1 == LineTail::size ? 0 : tail.newest + 1;
    tail.bytes[tail.newest] = static_cast<LineTail::Byte>(byte);
    ++tail.count;
}
// The byte `back` places before the newest (0: the newest), for `back` below
// both LineTail::size and tail.count.
inline char tailByte(const LineTail &tail, std::size_t back) {
    const std::size_t at =
        tail.newest >= back ? tail.newest - back : tail.newest + LineTail::size - back;
    return static_cast<char>(tail.bytes[at]);
}
// Whether the line so far ends with `text` (at most LineTail::size bytes).
bool tailEndsWith(const LineTail &tail, const char *text, std::size_t length);

// Where each key name first begins (index as keyNames), exact case.
using NamePositions = std::array<std::uint64_t, keyNameCount>;
inline constexpr std::uint64_t notFound = ~std::uint64_t{0};
constexpr NamePositions noNamePositions() {
    NamePositions positions{};
    for (std::uint64_t &at : positions) at = notFound;
    return positions;
}

// How a line ends. A CR before an LF belongs to the line end (text mode
// reads the pair as one LF); any other CR is a byte of its line.
enum class LineEnd : std::uint8_t {
    Lf,
    CrLf,
    CtrlZ,     // the first 0x1A byte of the file, which ends the file for the plugin
    EndOfFile, // the file's last bytes, with no line end after them
};

// The line stream. Every line's report, in file order, for tools that
// explain or edit a key file; the plugin asks for none and reads nothing
// past the first 0x1A byte.
//
// - The reports cover the file: each line's bytes [begin, end) and then its
//   line end (LF 1 byte, CR LF 2, the 0x1A byte 1, end of file 0), and the
//   next report begins where that line end stops. Only an empty last piece
//   at the end of the file gets no report, as the plugin reads no line there.
// - Every offset counts bytes from the start of the file.
// - `number` is the line as an editor counts it: 1 + the LFs before `begin`.
//   The 0x1A byte cuts its line in two: the bytes before it end with
//   LineEnd::CtrlZ (an empty line when the 0x1A comes first), the bytes after
//   it are another report of the same number.
// - `pastEnd` marks the lines after the first 0x1A byte, which the plugin
//   never reads. They are reported as the plugin would read them if it did
//   (names, value, number), but bind nothing. Past it a further 0x1A is a
//   byte like any other: only an LF (or CR LF) ends a line there.
// - The name that binds, the value text and the number follow the key
//   file's rules: `bindingIndex` is the first of keyNames found in the
//   line, every name's first position is in `nameAt`, the value text runs
//   from `valueStart` (after the first "=", or `begin` when the line has
//   none) to `end`, and the number's sign and digits are [numberStart,
//   numberEnd).
struct KeyLineReport {
    enum class Value : std::uint8_t {
        Number,      // the value text begins with a number in range
        NoValueText, // the value text is empty or whitespace alone
        NoDigit,     // no digit right after the whitespace and the sign
        OutOfRange,  // digits, but outside -2147483648 to 2147483647
    };
    std::uint64_t number = 0; // 1 for the file's first line
    std::uint64_t begin = 0;  // the line's first byte
    std::uint64_t end = 0;    // past its last byte: where its line end begins
    LineEnd lineEnd = LineEnd::Lf;
    bool pastEnd = false;                     // after the first 0x1A byte: never read
    std::size_t bindingIndex = keyNameCount;  // into keyNames; keyNameCount: no name
    NamePositions nameAt = noNamePositions(); // every name in the line; notFound if absent
    bool valueAfterEquals = false;            // else the value text is the whole line
    std::uint64_t valueStart = 0;             // where the value text begins
    // Without digits both are where a number was looked for: the first byte
    // after the whitespace (`end` when there is none).
    std::uint64_t numberStart = 0;
    std::uint64_t numberEnd = 0;
    Value outcome = Value::NoValueText; // how the value text parsed
    std::int32_t value = 0;             // the number, when outcome is Number
};
using KeyLineObserver = void (*)(void *context, const KeyLineReport &report);

// The reader's state between bytes: what the current line has shown so far.
struct KeyFileScan {
    LineTail tail;                           // to spot names across chunks
    std::size_t bindingIndex = keyNameCount; // into keyNames; keyNameCount: no name yet
    // The names seen so far in the line; without an observer only those up
    // to the one that binds, which is all the plugin needs.
    NamePositions nameAt = noNamePositions();
    std::uint64_t equalsAt = 0; // where the first "=" is, when sawEquals
    bool sawEquals = false;
    NumberScan fromLineStart;           // the value text when the line has no "="
    NumberScan afterEquals;             // the value text after the first "="
    std::uint64_t offset = 0;           // of the next byte in the file
    std::uint64_t lineBegin = 0;        // of the current line's first byte
    std::uint64_t lineNumber = 1;       // of the current line
    bool pastEnd = false;               // a 0x1A byte has ended the file, as text mode reads it
    KeyLineObserver observer = nullptr; // told of each line as it ends; none in the plugin
    void *observerContext = nullptr;
};

// Whether the scan wants no more bytes: the plugin's reader stops at the
// first 0x1A byte, a scan with an observer reads on to the end.
inline bool keyFileDone(const KeyFileScan &scan) {
    return scan.pastEnd && scan.observer == nullptr;
}

// Has `scan` hand each line's report to `onLine(const KeyLineReport &)`,
// a callable that outlives the scan.
template <typename OnLine> void observeKeyLines(KeyFileScan &scan, OnLine &onLine) {
    scan.observer = [](void *context, const KeyLineReport &report) {
        (*static_cast<OnLine *>(context))(report);
    };
    scan.observerContext = &onLine;
}

// Has `scan` append each line's report to `reports` (a std::vector, say),
// for tools and tests that look at all of them.
template <typename Reports> void collectLineReports(KeyFileScan &scan, Reports &reports) {
    scan.observer = [](void *context, const KeyLineReport &report) {
        static_cast<Reports *>(context)->push_back(report);
    };
    scan.observerContext = &reports;
}

// Feeds the next bytes of the file; lines are applied to `bindings` as they
// end, and reported to the observer if there is one.
void scanKeyFileBytes(KeyFileScan &scan, KeyBindings &bindings, const char *bytes,
                      std::size_t count);
// Applies (and reports) a last line that ended at the end of the file
// without a line end.
void finishKeyFile(KeyFileScan &scan, KeyBindings &bindings);

// The next bytes of `in` into `buffer`: what one read of the file delivers,
// at most `size`. 0 at the end of the file or on a read error (then
// in.bad()); bytes delivered before an error are never dropped.
std::size_t readKeyFileChunk(std::istream &in, char *buffer, std::size_t size);

// Reads a whole key file from `in` through `scan`. A read error ends
// reading (then in.bad()): the lines before it keep what they set, and a
// line that the error cuts short sets nothing and is not reported.
void readKeyFileLines(std::istream &in, KeyFileScan &scan, KeyBindings &bindings);

// The plugin's way: readKeyFileLines with no reports, stopping at a 0x1A byte.
void readKeyBindings(std::istream &in, KeyBindings &bindings);

// How both the probe and the reader open the key file: input alone is
// read-only, text mode and never creates the file, and both the MSVC and the
// MinGW runtimes open it sharing reads and writes with other openers.
inline constexpr std::ios::openmode keyFileMode = std::ios::in;

// Reads the file at `path` into `bindings`; false when it could not be opened.
bool readKeyFile(const char *path, KeyBindings &bindings);

// The plugin's reader: "Korvaneconfig.ini" in the current working directory.
void loadKeyBindings(KeyBindings &bindings);
