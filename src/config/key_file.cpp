#include "config/key_file.h"

#include <cstring>
#include <fstream>
#include <istream>

void scanNumberByte(NumberScan &scan, unsigned char byte) {
    using Phase = NumberScan::Phase;
    const bool digit = byte >= '0' && byte <= '9';
    switch (scan.phase) {
    case Phase::LeadingSpace:
        if (byte == ' ' || (byte >= '\t' && byte <= '\r')) return;
        if (byte == '+' || byte == '-') {
            scan.negative = byte == '-';
            scan.phase = Phase::AfterSign;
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

constexpr std::size_t nameLength(const char *name) {
    std::size_t length = 0;
    while (name[length] != '\0') ++length;
    return length;
}

// For each byte, the names (one bit each, by index) that end in it: only
// those can be completed by that byte, and most bytes complete none. Each
// name is kept packed as the line's last bytes would hold it, so that a match
// is two masked compares.
struct NameTable {
    std::uint8_t endsIn[256] = {};
    std::uint64_t recentBits[keyNameCount] = {}, recentMask[keyNameCount] = {};
    std::uint64_t earlierBits[keyNameCount] = {}, earlierMask[keyNameCount] = {};
    constexpr NameTable() {
        for (std::size_t i = 0; i < keyNameCount; ++i) {
            const char *name = keyNames[i].name;
            const std::size_t length = nameLength(name);
            endsIn[static_cast<unsigned char>(name[length - 1])] |=
                static_cast<std::uint8_t>(1u << i);
            for (std::size_t back = 0; back < length; ++back) {
                const std::uint64_t byte = static_cast<unsigned char>(name[length - 1 - back]);
                const std::size_t shift = 8 * (back % 8);
                if (back < 8) {
                    recentBits[i] |= byte << shift;
                    recentMask[i] |= std::uint64_t{0xFF} << shift;
                } else {
                    earlierBits[i] |= byte << shift;
                    earlierMask[i] |= std::uint64_t{0xFF} << shift;
                }
            }
        }
    }
};
constexpr NameTable names;
static_assert(keyNameCount <= 8, "one bit per name");

constexpr bool fitsTheTail() {
    for (const KeyName &key : keyNames)
        if (nameLength(key.name) > 16) return false;
    return true;
}
static_assert(fitsTheTail(), "every name fits the line's last 16 bytes");

void noteNameEndingHere(KeyFileScan &scan, unsigned mask) {
    // Only names earlier in the table than the one already found can matter.
    for (std::size_t i = 0; i < scan.firstName; ++i) {
        if ((mask & (1u << i)) != 0 && (scan.recent & names.recentMask[i]) == names.recentBits[i] &&
            (scan.earlier & names.earlierMask[i]) == names.earlierBits[i]) {
            scan.firstName = i;
            return;
        }
    }
}

void reportLine(const KeyFileScan &scan, const NumberScan &number) {
    KeyLineReport report;
    report.number = scan.linesEnded;
    report.name = scan.firstName;
    report.valueAfterEquals = scan.sawEquals;
    if (scannedNumber(number, report.value))
        report.outcome = KeyLineReport::Value::Number;
    else if (number.sawDigit)
        report.outcome = KeyLineReport::Value::OutOfRange;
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
    scan.lineHasBytes = true;

    scan.earlier = (scan.earlier << 8) | (scan.recent >> 56);
    scan.recent = (scan.recent << 8) | unsignedByte;
    if (const unsigned mask = names.endsIn[unsignedByte]; mask != 0) noteNameEndingHere(scan, mask);

    if (scan.sawEquals)
        scanNumberByte(scan.afterEquals, unsignedByte);
    else if (byte == '=')
        scan.sawEquals = true;
    else
        scanNumberByte(scan.fromLineStart, unsignedByte);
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
    if (scan.lineHasBytes) endLine(scan, bindings);
}

void readKeyBindings(std::istream &in, KeyBindings &bindings) {
    // istream::read, not the buffer's sgetn: a read error (a directory, a
    // failing disk) then only sets the stream's bad flag instead of throwing.
    KeyFileScan scan;
    char buffer[4096];
    while (!scan.fileEnded && in) {
        in.read(buffer, sizeof buffer);
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        scanKeyFileBytes(scan, bindings, buffer, static_cast<std::size_t>(got));
    }
    finishKeyFile(scan, bindings);
}

bool readKeyFile(const char *path, KeyBindings &bindings) {
    std::ifstream file(path, keyFileMode);
    if (!file.is_open()) return false;
    readKeyBindings(file, bindings);
    return true;
}

void loadKeyBindings(KeyBindings &bindings) { readKeyFile(keyFileName, bindings); }
