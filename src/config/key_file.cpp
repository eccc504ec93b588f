#include "config/key_file.h"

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

namespace {

// For each byte, the names whose last byte it is: only those can end at
// that byte, and most bytes end none.
struct NameEnds {
    std::uint8_t count[256] = {};
    std::uint8_t names[256][keyNameCount] = {}; // indexes into keyNames, in table order
    std::size_t length[keyNameCount] = {};
    constexpr NameEnds() {
        for (std::size_t i = 0; i < keyNameCount; ++i) {
            const char *name = keyNames[i].name;
            length[i] = keyNameLength(name);
            const auto last = static_cast<unsigned char>(name[length[i] - 1]);
            names[last][count[last]++] = static_cast<std::uint8_t>(i);
        }
    }
};
constexpr NameEnds nameEnds;

// Whether the line so far ends with key name `i`.
bool tailEndsWithName(const LineTail &tail, std::size_t i) {
    const std::size_t length = nameEnds.length[i];
    const char *end = tailEnd(tail, length);
    if (end == nullptr) return false;
    for (std::size_t k = 0; k < length; ++k)
        if (end[k] != keyNames[i].name[k]) return false;
    return true;
}

void noteNamesEndingHere(KeyFileScan &scan, unsigned char byte) {
    for (std::size_t c = 0; c < nameEnds.count[byte]; ++c) {
        const std::size_t i = nameEnds.names[byte][c];
        // Without an observer only the name that binds matters: none after
        // the one already found can change it.
        if (i > scan.firstName && scan.observer == nullptr) return;
        if (scan.nameAt[i] != notFound || !tailEndsWithName(scan.tail, i)) continue;
        scan.nameAt[i] = scan.tail.count - nameEnds.length[i];
        if (i < scan.firstName) scan.firstName = i;
    }
}

KeyLineReport::Value outcomeOf(const NumberScan &number, std::int32_t &value) {
    using Value = KeyLineReport::Value;
    if (scannedNumber(number, value)) return Value::Number;
    if (number.sawDigit) return Value::OutOfRange;
    return number.phase == NumberScan::Phase::LeadingSpace ? Value::NoValueText : Value::NoDigit;
}

void reportLine(const KeyFileScan &scan, const NumberScan &number) {
    KeyLineReport report;
    report.number = scan.linesEnded;
    report.length = scan.tail.count;
    report.name = scan.firstName;
    report.nameAt = scan.nameAt;
    report.valueAfterEquals = scan.sawEquals;
    report.valueStart = scan.sawEquals ? scan.equalsAt + 1 : 0;
    report.outcome = outcomeOf(number, report.value);
    report.numberStart = report.valueStart + number.spaces;
    report.numberEnd = report.numberStart + (number.sawDigit ? number.taken : 0);
    report.endedByCtrlZ = scan.fileEnded;
    scan.observer(scan.observerContext, report);
}

void endLine(KeyFileScan &scan, KeyBindings &bindings) {
    const NumberScan &number = scan.sawEquals ? scan.afterEquals : scan.fromLineStart;
    if (scan.firstName < keyNameCount) {
        std::int32_t value = 0;
        if (scannedNumber(number, value)) bindings.*keyNames[scan.firstName].field = value;
    }
    ++scan.linesEnded;
    if (scan.observer != nullptr) reportLine(scan, number);
    // A fresh line; what belongs to the whole file carries over.
    KeyFileScan next;
    next.fileEnded = scan.fileEnded;
    next.linesEnded = scan.linesEnded;
    next.observer = scan.observer;
    next.observerContext = scan.observerContext;
    scan = next;
}

void scanLineByte(KeyFileScan &scan, char byte) {
    const auto unsignedByte = static_cast<unsigned char>(byte);
    addTailByte(scan.tail, byte);
    if (nameEnds.count[unsignedByte] != 0) noteNamesEndingHere(scan, unsignedByte);

    if (scan.sawEquals) {
        scanNumberByte(scan.afterEquals, unsignedByte);
    } else if (byte == '=') {
        scan.sawEquals = true;
        scan.equalsAt = scan.tail.count - 1;
    } else {
        scanNumberByte(scan.fromLineStart, unsignedByte);
    }
}

} // namespace

void scanKeyFileBytes(KeyFileScan &scan, KeyBindings &bindings, const char *bytes,
                      std::size_t count) {
    for (std::size_t i = 0; i < count && !scan.fileEnded; ++i) {
        const char byte = bytes[i];
        if (byte == '\n') {
            endLine(scan, bindings);
        } else if (byte == '\x1a') {
            scan.fileEnded = true;
            finishKeyFile(scan, bindings);
        } else {
            scanLineByte(scan, byte);
        }
    }
}

void finishKeyFile(KeyFileScan &scan, KeyBindings &bindings) {
    if (scan.tail.count > 0) endLine(scan, bindings);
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

void readKeyBindings(std::istream &in, KeyBindings &bindings) {
    KeyFileScan scan;
    char buffer[4096];
    while (!scan.fileEnded) {
        const std::size_t got = readKeyFileChunk(in, buffer, sizeof buffer);
        if (got == 0) break;
        scanKeyFileBytes(scan, bindings, buffer, got);
    }
    // A line cut short by a read error is not known to be whole.
    if (!in.bad()) finishKeyFile(scan, bindings);
}

bool readKeyFile(const char *path, KeyBindings &bindings) {
    std::ifstream file(path, keyFileMode);
    if (!file.is_open()) return false;
    readKeyBindings(file, bindings);
    return true;
}

void loadKeyBindings(KeyBindings &bindings) { readKeyFile(keyFileName, bindings); }
