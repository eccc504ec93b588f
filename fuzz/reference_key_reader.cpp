#include "fuzz/reference_key_reader.h"

#include <algorithm>
#include <vector>

namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// What text mode reads: nothing from the first 0x1A on, and CR LF as LF.
std::string textModeContent(const std::string &file) {
    const std::string beforeCtrlZ = file.substr(0, file.find('\x1a'));
    std::string text;
    for (std::size_t i = 0; i < beforeCtrlZ.size(); ++i) {
        const bool crBeforeLf =
            beforeCtrlZ[i] == '\r' && i + 1 < beforeCtrlZ.size() && beforeCtrlZ[i + 1] == '\n';
        if (!crBeforeLf) text += beforeCtrlZ[i];
    }
    return text;
}

// Every byte up to each LF is a line; a last line without LF counts too, but
// an LF at the very end opens no extra line.
std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            found.push_back(text.substr(start));
            break;
        }
        found.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    return found;
}

void applyLine(const std::string &line, KeyBindings &bindings) {
    const std::size_t equals = line.find('=');
    const std::string valueText = equals == std::string::npos ? line : line.substr(equals + 1);
    for (const KeyDefinition &key : keyNames) {
        if (line.find(key.name) == std::string::npos) continue;
        if (const std::optional<std::int32_t> value = referenceNumber(valueText))
            bindings.*key.field = *value;
        return;
    }
}

} // namespace

namespace {

// A value text's number: how it parsed and where its sign and digits lie.
struct ReferenceValue {
    KeyLineReport::Value outcome = KeyLineReport::Value::NoValueText;
    std::int32_t value = 0;
    std::size_t start = 0; // after the leading whitespace
    std::size_t end = 0;   // after the digits; `start` when there are none
};

ReferenceValue referenceValue(const std::string &valueText) {
    using Value = KeyLineReport::Value;
    ReferenceValue result;
    std::size_t at = 0;
    while (at < valueText.size() && isSpace(valueText[at])) ++at;
    result.start = result.end = at;
    if (at == valueText.size()) return result;
    bool negative = false;
    if (valueText[at] == '+' || valueText[at] == '-') negative = valueText[at++] == '-';
    std::string digits;
    while (at < valueText.size() && isDigit(valueText[at])) digits += valueText[at++];
    result.outcome = Value::NoDigit;
    if (digits.empty()) return result;
    result.end = at;

    // Compare as text, so that no digit run, however long, can overflow.
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    const std::string significant =
        firstNonZero == std::string::npos ? "0" : digits.substr(firstNonZero);
    const std::string limit = negative ? "2147483648" : "2147483647";
    result.outcome = Value::OutOfRange;
    if (significant.size() > limit.size() ||
        (significant.size() == limit.size() && significant > limit))
        return result;
    const long long magnitude = std::stoll(significant);
    result.outcome = Value::Number;
    result.value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return result;
}

} // namespace

std::optional<std::int32_t> referenceNumber(const std::string &valueText) {
    const ReferenceValue parsed = referenceValue(valueText);
    if (parsed.outcome != KeyLineReport::Value::Number) return std::nullopt;
    return parsed.value;
}

namespace {

// One line of the file as the stream cuts it: where it lies, and its end.
struct ReferenceLine {
    std::size_t begin, end;
    LineEnd lineEnd;
    bool pastEnd;
};

// Before the first 0x1A byte lines end at LF, CR LF or that 0x1A; after it
// at LF or CR LF alone. A last piece of no bytes is no line.
std::vector<ReferenceLine> cutLines(const std::string &file) {
    const std::size_t ctrlZ = file.find('\x1a');
    std::vector<ReferenceLine> cut;
    std::size_t begin = 0;
    while (begin < file.size()) {
        const bool past = ctrlZ != std::string::npos && begin > ctrlZ;
        const std::size_t lf = file.find('\n', begin);
        if (!past && ctrlZ != std::string::npos && ctrlZ < lf) {
            cut.push_back({begin, ctrlZ, LineEnd::CtrlZ, false});
            begin = ctrlZ + 1;
            continue;
        }
        if (lf == std::string::npos) {
            cut.push_back({begin, file.size(), LineEnd::EndOfFile, past});
            break;
        }
        const bool cr = lf > begin && file[lf - 1] == '\r';
        cut.push_back({begin, cr ? lf - 1 : lf, cr ? LineEnd::CrLf : LineEnd::Lf, past});
        begin = lf + 1;
    }
    return cut;
}

} // namespace

std::vector<KeyLineReport> referenceLineReports(const std::string &file) {
    std::vector<KeyLineReport> reports;
    for (const ReferenceLine &cut : cutLines(file)) {
        const std::string line = file.substr(cut.begin, cut.end - cut.begin);
        KeyLineReport report;
        report.number = 1 + static_cast<std::uint64_t>(std::count(
                                file.begin(), file.begin() + static_cast<long>(cut.begin), '\n'));
        report.begin = cut.begin;
        report.end = cut.end;
        report.lineEnd = cut.lineEnd;
        report.pastEnd = cut.pastEnd;
        for (std::size_t k = 0; k < keyNameCount; ++k) {
            const std::size_t at = line.find(keyNames[k].name);
            if (at == std::string::npos) continue;
            report.nameAt[k] = cut.begin + at;
            if (report.bindingIndex == keyNameCount) report.bindingIndex = k;
        }
        const std::size_t equals = line.find('=');
        report.valueAfterEquals = equals != std::string::npos;
        const std::size_t valueStart = report.valueAfterEquals ? equals + 1 : 0;
        const ReferenceValue parsed = referenceValue(line.substr(valueStart));
        report.valueStart = cut.begin + valueStart;
        report.outcome = parsed.outcome;
        report.value = parsed.value;
        report.numberStart = report.valueStart + parsed.start;
        report.numberEnd = report.valueStart + parsed.end;
        reports.push_back(report);
    }
    return reports;
}

void referenceReadKeyFile(const std::string &file, KeyBindings &bindings) {
    for (const std::string &line : lines(textModeContent(file))) applyLine(line, bindings);
}
