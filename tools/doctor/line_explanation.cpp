/*
 * Puts into words what the reader did with one line, and decides which lines are dull enough to
 * fold. explainLine picks the case from the report: past the file's end, a bare 0x1A byte, no key
 * name, or a key name, whose text grows clause by clause. The explanations need the facts of the
 * whole file, so they must wait until reading is over. foldable and restOfCutLine can be asked
 * while lines still arrive, as they need nothing from later lines.
 */
#include "tools/doctor/line_explanation.h"

#include "tools/console/console_text.h"
#include "tools/doctor/binding_warnings.h"
#include "tools/key_file/key_file_rules.h"

#include <vector>

namespace {

constexpr std::size_t quotedValueWidth = 40;

// The dots that mark missing bytes are added before shortening, so they count towards the width;
// the quotes do not.
std::string quotedBytes(const std::string &bytes, bool complete, std::size_t width) {
    return "\"" + shortenedText(escapedText(bytes) + (complete ? "" : "..."), width) + "\"";
}

// The key names in the line, but `except`, as "A", "A and B", "A, B and C".
std::string namesInLine(const KeyLineReport &report, std::size_t except) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < keyNameCount; ++i)
        if (i != except && report.nameAt[i] != notFound) names.emplace_back(keyNames[i].name);
    return joinedList(names);
}

// Why a value text that the reader found no number in gives none.
std::string whyNoNumber(const SeenLine &line) {
    const KeyLineReport &report = line.report;
    // This case goes first: without an "=" the value text is the whole line, and the wordings
    // below, which speak of the text after the "=", would be untrue.
    if (!report.valueAfterEquals)
        return "the line has no \"=\", so its value text is the whole line, and that does not "
               "begin with a number";
    bool complete = false;
    const std::string value = valueBytes(line, complete);
    // "Clutch=" has an empty value text, "Clutch=" followed by blanks one of only spaces.
    // "Clutch=Shift" falls through to the quoted wording.
    if (report.outcome == KeyLineReport::Value::NoValueText)
        return report.valueStart == report.end ? "the value text after the \"=\" is empty"
                                               : "the value text after the \"=\" holds only spaces";
    return "the value text " + quotedBytes(value, complete, quotedValueWidth) +
           " does not begin with a number";
}

// What follows the number, if anything other than spaces does. A note after
// spaces ("16 ; Shift") is said once for all such lines, after the listing.
std::string afterNumberNote(const SeenLine &line) {
    const KeyLineReport &report = line.report;
    bool complete = false;
    const std::string rest = heldBytes(line, report.numberEnd, report.end, complete);
    if (noteAfterNumber(line)) return "";
    // With nothing but spaces among the held bytes, an incomplete rest may still have text further
    // on, so the wording claims no more than that the rest is ignored.
    if (rest.find_first_not_of(" \t\n\v\f\r") == std::string::npos)
        return complete ? "" : "; the rest of the line is ignored";
    // The first byte is not a space here, since text after spaces was already dealt with as a
    // note. "16;Shift" is said to end at the ";".
    return "; the number ends at the " + quotedBytes(rest.substr(0, 1), true, 6) +
           " and the rest is ignored";
}

std::string setsText(const SeenLine &line, const FileFacts &facts) {
    const KeyLineReport &report = line.report;
    const std::string name = keyNames[report.bindingIndex].name;
    std::string text = "sets " + name + " to " + keyCodeText(report.value);
    const std::uint64_t last = facts.keys[report.bindingIndex].lastSet;
    if (!report.pastEnd && last != report.number)
        text += ", but a later line overrides it (line " + std::to_string(last) + " sets " + name +
                " last)";
    text += afterNumberNote(line);
    if (!report.valueAfterEquals)
        text += "; the line has no \"=\", so the number is read from its start";
    return text;
}

// The report must name a key, because bindingIndex is used as an index into keyNames; explainLine
// sends lines without one elsewhere.
std::string outcomeText(const SeenLine &line, const FileFacts &facts) {
    const KeyLineReport &report = line.report;
    const std::string name = keyNames[report.bindingIndex].name;
    switch (report.outcome) {
    case KeyLineReport::Value::Number: return setsText(line, facts);
    case KeyLineReport::Value::NoValueText:
    case KeyLineReport::Value::NoDigit:
        return "names " + name + ", but " + whyNoNumber(line) + ": no effect";
    case KeyLineReport::Value::OutOfRange: break;
    }
    bool complete = false;
    return "names " + name + ", but the number in " +
           quotedBytes(valueBytes(line, complete), complete, quotedValueWidth) +
           " is outside -2147483648 to 2147483647: no effect";
}

std::string explainKeyLine(const SeenLine &line, const FileFacts &facts) {
    const KeyLineReport &report = line.report;
    const std::string name = keyNames[report.bindingIndex].name;
    std::string text = outcomeText(line, facts);
    if (const std::string others = namesInLine(report, report.bindingIndex); !others.empty())
        text += "; the line also names " + others + ", but " + name +
                " comes first in the reader's order";
    bool complete = false;
    // Just the first 256 bytes are looked at, so a CR further in goes unmentioned.
    const std::string bytes = lineBytes(line, complete);
    if (looksLikeComment(bytes))
        text += "; the reader has no comments: a key name counts anywhere in a line";
    // The report's end stops before a CR LF, so a CR found here is one that did not end the line.
    if (bytes.find('\r') != std::string::npos)
        text += "; a CR without a line feed does not end a line";
    if (!usedByGearbox(keyNames[report.bindingIndex]))
        text += "; " + name + " is read but does nothing: gears are selected directly";
    return text;
}

std::string explainNoKeyLine(const SeenLine &line) {
    const KeyLineReport &report = line.report;
    if (report.begin == report.end) return "empty: no effect";
    // This test mirrors the one in foldable: "clutch=16" stands on its own line with this hint,
    // while a line with "clutch" and no "=" is folded. Change both together, or the hint is folded
    // away.
    if (line.view.wrongCase != keyNameCount && report.valueAfterEquals)
        return "no key name: " + quotedBytes(line.view.wrongCaseText, true, 16) + " is not \"" +
               keyNames[line.view.wrongCase].name + "\" (key names are case-sensitive): no effect";
    return "no key name: no effect";
}

std::string explainPastEnd(const SeenLine &line, const FileFacts &facts) {
    std::string text =
        "not read: the 0x1A byte on line " + std::to_string(facts.ctrlZLine) + " ended the file";
    if (const std::string names = namesInLine(line.report, keyNameCount); !names.empty())
        text += " (this line names " + names + ")";
    return text;
}

} // namespace

// The order of the tests matters. A line past the end may name a key yet binds nothing, so it goes
// first. A bare 0x1A byte comes next, or explainNoKeyLine would call the line empty and without
// effect although it ends the file.
std::string explainLine(const SeenLine &line, const FileFacts &facts) {
    const KeyLineReport &report = line.report;
    if (report.pastEnd) return explainPastEnd(line, facts);
    if (report.lineEnd == LineEnd::CtrlZ && report.begin == report.end)
        return "a 0x1A byte at its start ends the file: nothing after it is read";
    std::string text =
        report.bindingIndex == keyNameCount ? explainNoKeyLine(line) : explainKeyLine(line, facts);
    if (report.lineEnd == LineEnd::CtrlZ) text += "; a 0x1A byte ends this line and the file";
    return text;
}

bool foldable(const SeenLine &line) {
    const KeyLineReport &report = line.report;
    // Unread lines fold unless they name a key, since a player may expect that binding to work.
    if (report.pastEnd) return namesInLine(report, keyNameCount).empty();
    // A name in the wrong case is worth its line, when it stands before an "=".
    return report.bindingIndex == keyNameCount && report.lineEnd != LineEnd::CtrlZ &&
           (line.view.wrongCase == keyNameCount || !report.valueAfterEquals);
}

// A 0x1A byte in mid-line splits that line into two reports with the same number: the part that
// was read and, past the end, the remainder. The equal number marks the remainder.
bool restOfCutLine(const SeenLine &line, const FileFacts &facts) {
    return line.report.pastEnd && line.report.number == facts.ctrlZLine;
}
