#include "fuzz/reference_key_reader.h"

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

std::vector<KeyLineReport> referenceLineReports(const std::string &file) {
    const std::size_t ctrlZ = file.find('\x1a');
    const std::string read = file.substr(0, ctrlZ);
    const std::vector<std::string> found = lines(read);
    std::vector<KeyLineReport> reports;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const std::string &line = found[i];
        KeyLineReport report;
        report.number = i + 1;
        report.length = line.size();
        for (std::size_t k = 0; k < keyNameCount; ++k) {
            const std::size_t at = line.find(keyNames[k].name);
            if (at == std::string::npos) continue;
            report.nameAt[k] = at;
            if (report.name == keyNameCount) report.name = k;
        }
        const std::size_t equals = line.find('=');
        report.valueAfterEquals = equals != std::string::npos;
        report.valueStart = report.valueAfterEquals ? equals + 1 : 0;
        const ReferenceValue parsed = referenceValue(line.substr(report.valueStart));
        report.outcome = parsed.outcome;
        report.value = parsed.value;
        report.numberStart = report.valueStart + parsed.start;
        report.numberEnd = report.valueStart + parsed.end;
        // The last line, when a 0x1A rather than an LF ended it.
        report.endedByCtrlZ =
            ctrlZ != std::string::npos && i + 1 == found.size() && read.back() != '\n';
        reports.push_back(report);
    }
    return reports;
}

void referenceReadKeyFile(const std::string &file, KeyBindings &bindings) {
    for (const std::string &line : lines(textModeContent(file))) applyLine(line, bindings);
}
