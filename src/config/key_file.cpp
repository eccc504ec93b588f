#include "config/key_file.h"

#include <algorithm>
#include <fstream>
#include <istream>

void scanNumberByte(NumberScan &scan, unsigned char byte) {
    using Phase = NumberScan::Phase;
    const bool digit = byte >= '0' && byte <= '9';
    switch (scan.phase) {
    case Phase::LeadingSpace:
        if (isValueSpace(byte)) {
            ++scan.spaces;
            return;
        }
        if (byte == '+' || byte == '-') {
            scan.negative = byte == '-';
            scan.phase = Phase::AfterSign;
            ++scan.taken;
            return;
        }
        break;
    case Phase::AfterSign:
    case Phase::Digits: break;
    case Phase::Done: return;
    }
    if (!digit) {
        scan.phase = Phase::Done;
        return;
    }
    scan.phase = Phase::Digits;
    scan.sawDigit = true;
    ++scan.taken;
    if (!scan.outOfRange) {
        scan.magnitude = scan.magnitude * 10 + (byte - '0');
        scan.outOfRange = scan.magnitude > 2147483648;
    }
}

bool scannedNumber(const NumberScan &scan, std::int32_t &value) {
    const std::int64_t limit = scan.negative ? 2147483648 : 2147483647;
    if (!scan.sawDigit || scan.outOfRange || scan.magnitude > limit) return false;
    value = static_cast<std::int32_t>(scan.negative ? -scan.magnitude : scan.magnitude);
    return true;
}

bool tailEndsWith(const LineTail &tail, const char *text, std::size_t length) {
    if (length > LineTail::size || length > tail.count) return false;
    // From the newest byte back: most names differ in their last byte.
    std::size_t at = tail.newest;
    for (std::size_t k = length; k-- > 0;) {
        if (tail.bytes[at] != static_cast<LineTail::Byte>(text[k])) return false;
        at = at == 0 ? LineTail::size - 1 : at - 1;
    }
    return true;
}

namespace {

// For each byte, the key names that end with it, one bit each ('r' ends the
// four gears'): most bytes end none, and are passed over at once.
constexpr std::array<std::uint8_t, 256> namesEndingWith = [] {
    static_assert(keyNameCount <= 8, "a bit for each key name");
    std::array<std::uint8_t, 256> names{};
    for (std::size_t i = 0; i < keyNameCount; ++i)
        names[static_cast<unsigned char>(keyNames[i].name[keyNameLengths[i] - 1])] |=
            static_cast<std::uint8_t>(1u << i);
    return names;
}();

// Notes each key name that ends at the newest byte, the first time it does.
void noteNamesEndingHere(KeyFileScan &scan) {
    const unsigned ending =
        namesEndingWith[static_cast<unsigned char>(scan.tail.bytes[scan.tail.newest])];
    if (ending == 0) return;
    // Without an observer only the name that binds matters: none after the
    // one already found can change it.
    const std::size_t wanted = scan.observer == nullptr ? scan.bindingIndex : keyNameCount;
    for (std::size_t i = 0; i < wanted; ++i) {
        if ((ending >> i & 1u) == 0 ||
            !tailEndsWith(scan.tail, keyNames[i].name, keyNameLengths[i]) ||
            scan.nameAt[i] != notFound)
            continue;
        scan.nameAt[i] = scan.lineBegin + scan.tail.count - keyNameLengths[i];
        if (i < scan.bindingIndex) scan.bindingIndex = i;
    }
}

KeyLineReport::Value outcomeOf(const NumberScan &number, std::int32_t &value) {
    using Value = KeyLineReport::Value;
    if (scannedNumber(number, value)) return Value::Number;
    if (number.sawDigit) return Value::OutOfRange;
    return number.phase == NumberScan::Phase::LeadingSpace ? Value::NoValueText : Value::NoDigit;
}

void reportLine(const KeyFileScan &scan, const NumberScan &number, LineEnd lineEnd,
                std::uint64_t end) {
    KeyLineReport report;
    report.number = scan.lineNumber;
    report.begin = scan.lineBegin;
    report.end = end;
    report.lineEnd = lineEnd;
    report.pastEnd = scan.pastEnd;
    report.bindingIndex = scan.bindingIndex;
    report.nameAt = scan.nameAt;
    report.valueAfterEquals = scan.sawEquals;
    report.valueStart = scan.sawEquals ? scan.equalsAt + 1 : scan.lineBegin;
    report.outcome = outcomeOf(number, report.value);
    // The CR of a CR LF was scanned as whitespace: it is the line end's.
    report.numberStart = std::min(report.valueStart + number.spaces, end);
    report.numberEnd = report.numberStart + (number.sawDigit ? number.taken : 0);
    scan.observer(scan.observerContext, report);
}

// Ends the current line at the byte being read (an LF, a 0x1A byte, or the
// end of the file): applies it, reports it, and starts the next line after
// the line end's `size` bytes. The CR of a CR LF, already taken as a byte of
// the line, is the line end's first byte.
void endLine(KeyFileScan &scan, KeyBindings &bindings, LineEnd lineEnd, std::uint64_t size) {
    const NumberScan &number = scan.sawEquals ? scan.afterEquals : scan.fromLineStart;
    if (!scan.pastEnd && scan.bindingIndex < keyNameCount) {
        std::int32_t value = 0;
        if (scannedNumber(number, value)) bindings.*keyNames[scan.bindingIndex].field = value;
    }
    const std::uint64_t end = scan.offset - (lineEnd == LineEnd::CrLf ? 1 : 0);
    if (scan.observer != nullptr) reportLine(scan, number, lineEnd, end);
    // A fresh line; what belongs to the whole file carries over.
    KeyFileScan next;
    next.offset = end + size;
    next.lineBegin = next.offset;
    next.lineNumber = scan.lineNumber + (lineEnd == LineEnd::Lf || lineEnd == LineEnd::CrLf);
    next.pastEnd = scan.pastEnd || lineEnd == LineEnd::CtrlZ;
    next.observer = scan.observer;
    next.observerContext = scan.observerContext;
    scan = next;
}

void scanLineByte(KeyFileScan &scan, char byte) {
    const auto unsignedByte = static_cast<unsigned char>(byte);
    addTailByte(scan.tail, byte);
    noteNamesEndingHere(scan);

    if (scan.sawEquals) {
        scanNumberByte(scan.afterEquals, unsignedByte);
    } else if (byte == '=') {
        scan.sawEquals = true;
        scan.equalsAt = scan.offset;
    } else {
        scanNumberByte(scan.fromLineStart, unsignedByte);
    }
    ++scan.offset;
}

bool lastByteIsCr(const KeyFileScan &scan) {
    return scan.tail.count > 0 && tailByte(scan.tail, 0) == '\r';
}

} // namespace

void scanKeyFileBytes(KeyFileScan &scan, KeyBindings &bindings, const char *bytes,
                      std::size_t count) {
    for (std::size_t i = 0; i < count && !keyFileDone(scan); ++i) {
        const char byte = bytes[i];
        if (byte == '\n') {
            const bool crLf = lastByteIsCr(scan);
            endLine(scan, bindings, crLf ? LineEnd::CrLf : LineEnd::Lf, crLf ? 2 : 1);
        } else if (byte == '\x1a' && !scan.pastEnd) {
            endLine(scan, bindings, LineEnd::CtrlZ, 1);
        } else {
            scanLineByte(scan, byte);
        }
    }
}

void finishKeyFile(KeyFileScan &scan, KeyBindings &bindings) {
    if (scan.tail.count > 0 && !keyFileDone(scan)) endLine(scan, bindings, LineEnd::EndOfFile, 0);
}

std::size_t readKeyFileChunk(std::istream &in, char *buffer, std::size_t size) {
    // peek makes the stream buffer read the file once, and readsome then
    // takes only what that read delivered. A failing read surfaces inside
    // peek (the stream catches it and sets its bad flag), so nothing it
    // delivered before is lost, as istream::read could lose a whole chunk.
    if (size == 0 ||
        std::istream::traits_type::eq_int_type(in.peek(), std::istream::traits_type::eof()))
        return 0;
    const std::streamsize got = in.readsome(buffer, static_cast<std::streamsize>(size));
    if (got > 0) return static_cast<std::size_t>(got);
    // A stream buffer that keeps no buffer of its own: one byte at a time.
    buffer[0] = static_cast<char>(in.get());
    return in ? 1 : 0;
}

void readKeyFileLines(std::istream &in, KeyFileScan &scan, KeyBindings &bindings) {
    char buffer[4096];
    while (!keyFileDone(scan)) {
        const std::size_t got = readKeyFileChunk(in, buffer, sizeof buffer);
        if (got == 0) break;
        scanKeyFileBytes(scan, bindings, buffer, got);
    }
    // A line cut short by a read error is not known to be whole.
    if (!in.bad()) finishKeyFile(scan, bindings);
}

void readKeyBindings(std::istream &in, KeyBindings &bindings) {
    KeyFileScan scan;
    readKeyFileLines(in, scan, bindings);
}

bool readKeyFile(const char *path, KeyBindings &bindings) {
    std::ifstream file(path, keyFileMode);
    if (!file.is_open()) return false;
    readKeyBindings(file, bindings);
    return true;
}

void loadKeyBindings(KeyBindings &bindings) { readKeyFile(keyFileName, bindings); }
