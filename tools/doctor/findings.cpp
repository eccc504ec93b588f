/*
 * Turns the reader's report of each line and the bindings left at the end into a list holding one
 * finding for each mistake. The line checks, the in-force checks and the binding checks all file
 * through noteMistake, which gathers lines and one detail per key in the shared Findings vector.
 * The line checks need only the line and the file's facts, while the in-force checks expect a line
 * that has set a key. Binding mistakes come from bindingProblems and carry no line number.
 */
#include "tools/doctor/findings.h"

#include "tools/key_file/binding_problems.h"
#include "tools/key_file/key_file_rules.h"
#include "tools/key_file/virtual_keys.h"

#include <cstddef>
#include <vector>

// The reference points into the vector, so it holds only until another finding is added. Use it
// before the next call that may add one.
Finding &findingFor(Findings &findings, Mistake mistake) {
    for (Finding &finding : findings)
        if (finding.mistake == mistake) return finding;
    findings.push_back({mistake, {}, {}, 0, {}});
    return findings.back();
}

KeyDetail &noteMistake(Findings &findings, Mistake mistake, std::uint64_t line, std::size_t key) {
    Finding &finding = findingFor(findings, mistake);
    if (line != 0) addLine(finding.lines, line);
    KeyDetail &detail = finding.keys[key];
    detail.concerned = true;
    return detail;
}

namespace {

// The word around the name that binds, such as "AutoClutch", or empty when
// the name stands alone (or its word reaches past the held bytes).
std::string enclosingWord(const SeenLine &line) {
    const KeyLineReport &report = line.report;
    bool complete = false;
    const std::string bytes = lineBytes(line, complete);
    const std::uint64_t at = report.nameAt[report.bindingIndex] - report.begin;
    const std::size_t length = keyNameLength(keyNames[report.bindingIndex].name);
    // When the name ends exactly where the held bytes stop and the line goes on, the next byte is
    // unknown, so no word is claimed.
    if (at + length > bytes.size() || (at + length == bytes.size() && !complete)) return {};
    // For "AutoClutch=0" the name starts at 4 and is 6 long; start walks back to 0 and end stays
    // at 10, giving all ten bytes.
    auto start = static_cast<std::size_t>(at);
    auto end = start + length;
    while (start > 0 && isWordByte(bytes[start - 1])) --start;
    while (end < bytes.size() && isWordByte(bytes[end])) ++end;
    if (end - start == length) return {};
    return bytes.substr(start, end - start);
}

std::size_t keyNameCountIn(const KeyLineReport &report) {
    std::size_t count = 0;
    for (const std::uint64_t at : report.nameAt) count += at != notFound;
    return count;
}

// The value text's first word, as a player would write a key: "Shift" in
// "Clutch = Shift ; hold it".
std::string valueWord(const SeenLine &line) {
    bool complete = false;
    const std::string value = valueBytes(line, complete);
    std::size_t start = 0;
    while (start < value.size() && isValueSpace(static_cast<unsigned char>(value[start]))) ++start;
    std::size_t end = start;
    // Stops at a space or where a comment begins, so a note written straight after the value stays
    // out of the word.
    while (end < value.size() && !isValueSpace(static_cast<unsigned char>(value[end])) &&
           !looksLikeComment(std::string_view(value).substr(end)))
        ++end;
    return value.substr(start, end - start);
}

// For a value such as 0x33, which the reader reads as 0: its first word,
// where the digits stop, and the hexadecimal code it may have meant.
void noteZeroValue(Findings &findings, const SeenLine &line) {
    const KeyLineReport &report = line.report;
    bool complete = false;
    const std::string number = heldBytes(line, report.numberStart, report.end, complete);
    const auto digits = static_cast<std::size_t>(report.numberEnd - report.numberStart);
    // A plain 0, followed by a space or by nothing held, is a real zero and is not noted. In
    // "0x33" digits is 1 and the byte there is 'x', so it goes on.
    if (digits >= number.size() || isValueSpace(static_cast<unsigned char>(number[digits]))) return;
    KeyDetail &detail =
        noteMistake(findings, Mistake::ZeroFromHex, report.number, report.bindingIndex);
    detail.sets = true;
    detail.stopByte = number[digits];
    std::size_t word = 0;
    while (word < number.size() && !isValueSpace(static_cast<unsigned char>(number[word]))) ++word;
    detail.text = number.substr(0, std::min<std::size_t>(word, FileFacts::triedValueSize));
    if (number.compare(0, 2, "0x") != 0 && number.compare(0, 2, "0X") != 0) return;
    std::uint32_t hex = 0;
    std::size_t k = 2;
    // At most eight digits are taken after the prefix, which is all that 32 bits hold, so hex
    // can't overflow. "0x33" gives 3 * 16 + 3 = 51.
    for (; k < number.size() && k < 10 && hexDigitValue(number[k]) >= 0; ++k)
        hex = hex * 16 + static_cast<std::uint32_t>(hexDigitValue(number[k]));
    // A bare "0x" has no digits to convert, so the first word stays as the text and meant stays
    // unknown.
    if (k == 2) return;
    detail.text = number.substr(0, k);
    // A larger code would not fit the signed field, so meant keeps -1.
    if (hex <= 0x7FFFFFFF) detail.meant = static_cast<std::int32_t>(hex);
}

// Lines that the plugin never reads, past the 0x1A byte: worth a word only
// when they name a key.
void notePastEnd(Findings &findings, const SeenLine &line, const FileFacts &facts) {
    const KeyLineReport &report = line.report;
    for (std::size_t i = 0; i < keyNameCount; ++i)
        if (report.nameAt[i] != notFound)
            noteMistake(findings, Mistake::NamesPastCtrlZ, report.number, i);
    if (keyNameCountIn(report) > 0)
        findingFor(findings, Mistake::NamesPastCtrlZ).ctrlZLine = facts.ctrlZLine;
}

// A 0x1A byte right where the value was read: the number, or all of it, cut off.
bool valueCut(const KeyLineReport &report) {
    return report.lineEnd == LineEnd::CtrlZ &&
           (report.numberEnd == report.end || report.outcome == KeyLineReport::Value::NoValueText);
}

} // namespace

// The checks after the early returns are independent: one line can be filed under several
// mistakes.
void findLineMistakes(Findings &findings, const SeenLine &line, const FileFacts &facts) {
    const KeyLineReport &report = line.report;
    if (report.pastEnd) return notePastEnd(findings, line, facts);
    // No name binds on this line. Returning here also keeps the index valid for the arrays below.
    if (report.bindingIndex == keyNameCount) return;
    const std::size_t key = report.bindingIndex;
    const bool sets = report.outcome == KeyLineReport::Value::Number;
    bool complete = false;
    if (sets && looksLikeComment(lineBytes(line, complete))) {
        KeyDetail &detail = noteMistake(findings, Mistake::CommentSetsKey, report.number, key);
        detail.sets = true;
        detail.value = report.value;
    }
    if (sets && keyNameCountIn(report) > 1) {
        KeyDetail &detail = noteMistake(findings, Mistake::SeveralNames, report.number, key);
        detail.sets = true;
        detail.value = report.value;
        detail.text = keyNamesInLine(report, keyNameCount);
    }
    if (valueCut(report)) {
        KeyDetail &detail = noteMistake(findings, Mistake::ValueCutByCtrlZ, report.number, key);
        detail.sets = sets;
        detail.value = report.value;
    }
}

// The line must have a binding name, because its index is used here without a check.
void findInForceMistakes(Findings &findings, const SeenLine &line) {
    const KeyLineReport &report = line.report;
    const std::size_t key = report.bindingIndex;
    if (report.value == 0 && usedByGearbox(keyNames[key])) noteZeroValue(findings, line);
    if (std::string word = enclosingWord(line); !word.empty()) {
        KeyDetail &detail = noteMistake(findings, Mistake::NameInsideWord, report.number, key);
        detail.sets = true;
        detail.value = report.value;
        detail.text = std::move(word);
    }
    // A cut value is left out: the digits before the 0x1A byte are only part of what was written,
    // so advice built on them would mislead.
    if (usedByGearbox(keyNames[key]) && !valueCut(report) &&
        ruleOf(BindingProblem::Kind::NotAKey).test(report.value)) {
        KeyDetail &detail = noteMistake(findings, Mistake::MouseButtonCode, report.number, key);
        detail.sets = true;
        detail.value = report.value;
        // Digit keys have their character's code, so FirstGear=1 suggests '0' + 1 = 49.
        detail.meant = '0' + report.value;
    }
}

// The word is written even when it turns out to name no key, so use it only when the result is
// true.
bool keyNameForCode(const SeenLine &line, std::string &word, std::int32_t &code) {
    const KeyLineReport &report = line.report;
    if (report.pastEnd || report.bindingIndex == keyNameCount ||
        !usedByGearbox(keyNames[report.bindingIndex]) || !report.valueAfterEquals ||
        report.outcome != KeyLineReport::Value::NoDigit)
        return false;
    word = valueWord(line);
    return keyCodeFromText(word, code) == KeyText::Key;
}

std::string keyCodeText(std::int32_t code) {
    return std::to_string(code) + " (" + virtualKeyName(code) + ")";
}

// Only unbound keys count here; a shared or clashing code still leaves the result true.
bool clutchAndGearsBound(const KeyBindings &bindings) {
    for (const BindingProblem &problem : bindingProblems(bindings))
        if (problem.kind == BindingProblem::Kind::Unbound) return false;
    return true;
}

void findBindingMistakes(Findings &findings, const FileFacts &facts) {
    // A file that names no key is said to be so once, not as five unbound keys.
    if (facts.empty) return void(findingFor(findings, Mistake::EmptyFile));
    if (!facts.anyKeyLine) return void(findingFor(findings, Mistake::NoKeyName));
    for (const BindingProblem &problem : bindingProblems(facts.bindings)) {
        // A mouse button or Ctrl+Break is said with the line that sets it, above.
        if (problem.kind == BindingProblem::Kind::NotAKey) continue;
        const Mistake mistake = bindingMistake(problem.kind);
        // A shared code is filed under problem.other, with problem.key as the one it clashes with.
        // The two codes are swapped to match, so value belongs to the key it is filed under.
        const bool shared = problem.kind == BindingProblem::Kind::SharedCode;
        // A third key on a shared code is said against the first.
        const std::size_t key = shared ? problem.other : problem.key;
        if (shared) {
            const Finding &finding = findingFor(findings, mistake);
            // With three keys A, B and C on one code, pairs arriving as A-B, A-C, B-C file B and C
            // against A, and the last pair is skipped. A finding just added by the lookup has no
            // concerned key, so it is filled below rather than left empty.
            if (finding.keys[key].concerned) continue;
        }
        KeyDetail &detail = noteMistake(findings, mistake, 0, key);
        detail.value = problem.code;
        if (shared) {
            detail.other = problem.key;
            detail.value = problem.otherCode;
            detail.otherValue = problem.code;
        }
    }
}
