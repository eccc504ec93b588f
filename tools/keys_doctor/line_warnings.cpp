#include "tools/keys_doctor/line_warnings.h"

#include "tools/keys_doctor/binding_warnings.h"
#include "tools/keys_doctor/virtual_keys.h"

namespace {

// Digits and "_" join a word, so "My_Clutch2" is one; bytes outside ASCII end it.
bool wordByte(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '_';
}

std::string lineText(const KeyLineReport &report) {
    return "line " + std::to_string(report.number);
}

// The word around the name that binds, such as "AutoClutch", or empty when the
// name stands alone (or lies past the bytes the doctor keeps).
std::string enclosingWord(const KeyLineReport &report, const LineView &view) {
    const std::uint64_t at = report.nameAt[report.bindingIndex];
    const std::size_t length = keyNameLength(keyNames[report.bindingIndex].name);
    // Past the held bytes, or up to their end with more of the line unseen: unknown.
    if (at + length > view.held.size() ||
        (at + length == view.held.size() && view.length > view.held.size()))
        return {};
    auto start = static_cast<std::size_t>(at);
    auto end = start + length;
    while (start > 0 && wordByte(view.held[start - 1])) --start;
    while (end < view.held.size() && wordByte(view.held[end])) ++end;
    if (end - start == length) return {};
    return view.held.substr(start, end - start);
}

// The key names in the line, as "A and B" or "A, B and C".
std::string allNames(const KeyLineReport &report, std::size_t &count) {
    std::string text;
    count = 0;
    for (std::size_t i = 0; i < keyNameCount; ++i)
        if (report.nameAt[i] != notFound) ++count;
    std::size_t listed = 0;
    for (std::size_t i = 0; i < keyNameCount; ++i) {
        if (report.nameAt[i] == notFound) continue;
        if (listed > 0) text += listed + 1 == count ? " and " : ", ";
        text += keyNames[i].name;
        ++listed;
    }
    return text;
}

// The value text's first word, as a player would write a key: "Shift" in
// "Clutch = Shift ; hold it".
std::string valueWord(const LineView &view) {
    const std::string &value = view.valueHeld;
    std::size_t start = 0;
    while (start < value.size() && isValueSpace(static_cast<unsigned char>(value[start]))) ++start;
    std::size_t end = start;
    while (end < value.size() && !isValueSpace(static_cast<unsigned char>(value[end])) &&
           value[end] != ';' && value[end] != '#')
        ++end;
    return value.substr(start, end - start);
}

std::string lowerFirst(std::string text) {
    // "Left mouse button", not "Ctrl+Break" or "X1 mouse button".
    if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z' &&
        text.compare(0, 4, "Ctrl") != 0)
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

} // namespace

std::vector<std::string> lineWarnings(const KeyLineReport &report, const LineView &view,
                                      std::uint64_t lastSetter) {
    std::vector<std::string> warnings;
    if (report.bindingIndex == keyNameCount) return warnings;
    const KeyDefinition &key = keyNames[report.bindingIndex];
    const std::string name = key.name;
    const bool sets = report.outcome == KeyLineReport::Value::Number;
    const bool inForce = sets && lastSetter == report.number;
    const bool used = key.role != KeyRole::UnusedShift;

    if (inForce) {
        if (const std::string word = enclosingWord(report, view); !word.empty())
            warnings.push_back(lineText(report) + " sets " + name + " to " +
                               std::to_string(report.value) + ": the reader takes the " + name +
                               " inside \"" + word +
                               "\", since a key name counts inside a longer word. If the line "
                               "is not meant for " +
                               key.words + ", keep the name out of it.");
    }
    std::size_t count = 0;
    if (const std::string names = allNames(report, count); sets && count > 1)
        warnings.push_back(lineText(report) + " names " + names + ": the reader takes only " +
                           name + ", the first in its order, so the line sets " + name + " to " +
                           std::to_string(report.value) +
                           " and no other key. Keep one key name a line.");
    // A 0x1A byte right where the value was read: the number, or all of it, cut off.
    const bool valueCut =
        report.lineEnd == LineEnd::CtrlZ && (report.numberEnd == report.end - report.begin ||
                                             report.outcome == KeyLineReport::Value::NoValueText);
    // A cut value is warned of as cut, whatever it is cut to.
    if (inForce && used && !valueCut && report.value >= 1 && report.value <= 6) {
        const std::int32_t digit = report.value;
        warnings.push_back(lineText(report) + ": " + name + " is " + std::to_string(digit) + ", " +
                           (digit == 3 ? "" : "the ") + lowerFirst(virtualKeyName(digit)) +
                           "; the " + std::to_string(digit) + " key on the top row is " +
                           std::to_string('0' + digit) +
                           ". Key codes are Windows virtual-key codes, not the key's digit or "
                           "another game's scan code.");
    }
    // Clutch = Shift: a key's name where its code must be.
    if (used && report.valueAfterEquals && report.outcome == KeyLineReport::Value::NoDigit &&
        lastSetter < report.number) {
        std::int32_t code = 0;
        const std::string word = valueWord(view);
        if (keyCodeFromText(word, code) == KeyText::Key)
            warnings.push_back(lineText(report) +
                               " changes nothing: the value must be a key's "
                               "code, a number, and " +
                               word + " is " + std::to_string(code) + ". Write " + name + "=" +
                               std::to_string(code) + ".");
    }
    if (valueCut)
        warnings.push_back(lineText(report) + ": a 0x1A byte cuts " + name + "'s value " +
                           (sets ? "to " + std::to_string(report.value) : "off") +
                           " and ends the file there, so nothing after it is read. Delete that "
                           "byte (an editor may show it as a box or as SUB).");
    return warnings;
}
