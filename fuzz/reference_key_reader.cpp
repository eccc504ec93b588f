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
    for (const KeyName &key : keyNames) {
        if (line.find(key.name) == std::string::npos) continue;
        if (const std::optional<std::int32_t> value = referenceNumber(valueText))
            bindings.*key.field = *value;
        return;
    }
}

} // namespace

std::optional<std::int32_t> referenceNumber(const std::string &valueText) {
    std::size_t at = 0;
    while (at < valueText.size() && isSpace(valueText[at])) ++at;
    bool negative = false;
    if (at < valueText.size() && (valueText[at] == '+' || valueText[at] == '-'))
        negative = valueText[at++] == '-';
    std::string digits;
    while (at < valueText.size() && isDigit(valueText[at])) digits += valueText[at++];
    if (digits.empty()) return std::nullopt;

    // Compare as text, so that no digit run, however long, can overflow.
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    const std::string significant =
        firstNonZero == std::string::npos ? "0" : digits.substr(firstNonZero);
    const std::string limit = negative ? "2147483648" : "2147483647";
    if (significant.size() > limit.size() ||
        (significant.size() == limit.size() && significant > limit))
        return std::nullopt;
    const long long magnitude = std::stoll(significant);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

void referenceReadKeyFile(const std::string &file, KeyBindings &bindings) {
    for (const std::string &line : lines(textModeContent(file))) applyLine(line, bindings);
}
