/*
 * Puts the doctor's results into English in two ways: findingText words a whole finding, and
 * explainLine says what one line of the key file does. A finding goes by its mistake through the
 * findingTexts table to one function, which in many cases joins a clause for each concerned key.
 * explainLine first settles whether the line is read at all, then words its outcome from the
 * line's report and appends notes that begin with "; ". foldable and restOfCutLine make no text
 * but classify lines by the same report. Nothing here keeps state between calls.
 */
#include "tools/doctor/finding_text.h"

#include "tools/console/console_text.h"
#include "tools/doctor/findings.h"
#include "tools/key_file/binding_problems.h"
#include "tools/key_file/key_file_name.h"
#include "tools/key_file/key_file_rules.h"
#include "tools/key_file/virtual_keys.h"

#include <functional>
#include <iterator>
#include <vector>

namespace {

using Clause = std::function<std::string(std::size_t key, const KeyDetail &detail)>;

// One clause for each key the finding concerns, in the key table's order;
// empty clauses left out.
std::vector<std::string> clauses(const Finding &finding, const Clause &clause) {
    std::vector<std::string> texts;
    // The index into finding.keys is also the index into keyNames, which is how a clause can name
    // its key from the number alone.
    for (std::size_t key = 0; key < keyNameCount; ++key) {
        if (!finding.keys[key].concerned) continue;
        // An empty string is how a clause leaves its key out, as the ones for hex values and for
        // "Write" advice below do.
        if (std::string text = clause(key, finding.keys[key]); !text.empty())
            texts.push_back(std::move(text));
    }
    return texts;
}

// Short clauses as "A, B and C".
std::string joinedClauses(const Finding &finding, const Clause &clause) {
    return joinedList(clauses(finding, clause));
}

// Clauses that hold commas of their own, as "A; B; C".
std::string listedClauses(const Finding &finding, const Clause &clause) {
    std::string text;
    for (const std::string &part : clauses(finding, clause))
        text += (text.empty() ? "" : "; ") + part;
    return text;
}

// A std::string, so that callers can join it to literals with +.
std::string nameOf(std::size_t key) { return keyNames[key].name; }

std::string namesOf(const Finding &finding) {
    return joinedClauses(finding, [](std::size_t key, const KeyDetail &) { return nameOf(key); });
}

bool oneKey(const Finding &finding) {
    std::size_t count = 0;
    for (const KeyDetail &detail : finding.keys) count += detail.concerned;
    return count == 1;
}

bool oneLine(const Finding &finding) { return finding.lines.count == 1; }

std::string doubleQuoted(const std::string &text) { return "\"" + text + "\""; }

const char *const deleteCtrlZ = "Delete that byte (an editor may show it as a box or as SUB).";

// What it means that none of the finding's keys works: without the clutch
// nothing else matters.
std::string consequence(const Finding &finding) {
    // The clutch wins wherever it stands among the concerned keys: for the clutch and one gear,
    // only the clutch's consequence is given.
    for (std::size_t key = 0; key < keyNameCount; ++key)
        if (finding.keys[key].concerned && keyNames[key].role == KeyRole::Clutch)
            return lostKeyConsequence(key);
    // Ends without a full stop, because unbound and notAKeyCode set it inside sentences of their
    // own.
    return joinedClauses(finding,
                         [](std::size_t key, const KeyDetail &) { return keyNames[key].words; }) +
           " can never be selected";
}

// ", but NAME cannot be CODE: it is ..." for a meant code that set would
// refuse; empty for one it would take.
std::string refusedClause(std::size_t key, const KeyDetail &detail) {
    // The clause brings its own leading comma, so callers append it straight after the code
    // without asking whether it is empty. The test must also come first because refusedBy is
    // dereferenced below.
    if (!detail.refusedBy) return "";
    return ", but " + nameOf(key) + " cannot be " + std::to_string(detail.meant) + ": " +
           problemReason(*detail.refusedBy, key);
}

// The cure for the keys whose meant code set would refuse: bind, below.
std::string refusedCure(const Finding &finding) {
    // Counts keys and not lines, to choose between "that key" and "those keys". The result begins
    // with a space, since callers append it after their closing full stop.
    std::size_t refused = 0;
    for (const KeyDetail &detail : finding.keys)
        refused += detail.concerned && detail.refusedBy.has_value();
    if (refused == 0) return "";
    return refused == 1 ? " Choose that key by pressing it (below)."
                        : " Choose those keys by pressing them (below).";
}

std::string misnamedFile(const Finding &finding) { return misnamedAdvice(finding.fileName); }

// The finding goes unused; the parameter is there because every entry of findingTexts has the same
// signature. The same holds for emptyFile and noKeyName.
std::string utf16(const Finding &) {
    return "the file is saved as UTF-16 (a NUL byte beside every letter): the plugin reads "
           "bytes, so no key name can match. Save it as UTF-8 or ANSI: in Notepad, File, Save As, "
           "Encoding UTF-8 or ANSI, Save.";
}

std::string commentSetsKey(const Finding &finding) {
    return linesText(finding.lines) +
           (oneLine(finding) ? " looks like a note, but it sets " : " look like notes, but set ") +
           joinedClauses(finding,
                         [](std::size_t key, const KeyDetail &detail) {
                             return nameOf(key) + " to " + std::to_string(detail.value);
                         }) +
           ": the reader has no comments, so keep key names out of notes.";
}

// Says first what the reader made of each value, then what it would be in decimal. With text 0x10,
// stopByte x and meant 16, the number "ends at the "x"" and the sentence closes with "Key codes
// are decimal: 0x10 is 16."
std::string zeroFromHex(const Finding &finding) {
    std::string text = linesText(finding.lines) + ": " +
                       listedClauses(finding, [](std::size_t key, const KeyDetail &detail) {
                           return nameOf(key) + " becomes 0, no key: the number in " +
                                  doubleQuoted(detail.text) + " ends at the " +
                                  doubleQuoted(std::string(1, detail.stopByte));
                       });
    // A negative meant gives no decimal value to offer, so that key is left out of this second
    // list. When every key is left out, the sentence stops after "decimal".
    const std::string hex = listedClauses(finding, [](std::size_t key, const KeyDetail &detail) {
        return detail.meant < 0 ? std::string()
                                : detail.text + " is " + std::to_string(detail.meant) +
                                      refusedClause(key, detail);
    });
    return text + ". Key codes are decimal" + (hex.empty() ? "" : ": " + hex) + "." +
           refusedCure(finding);
}

// What detail.text holds depends on the mistake: here it is the longer word around the key name,
// in zeroFromHex the written value, and in severalNames the names found in the line.
std::string nameInsideWord(const Finding &finding) {
    return linesText(finding.lines) + ": the reader takes " +
           listedClauses(finding,
                         [](std::size_t key, const KeyDetail &detail) {
                             return "the " + nameOf(key) + " inside " + doubleQuoted(detail.text) +
                                    " and sets " + nameOf(key) + " to " +
                                    std::to_string(detail.value);
                         }) +
           ", since a key name counts inside a longer word. If a line is not meant for that key, "
           "keep the name out of it.";
}

std::string severalNames(const Finding &finding) {
    return linesText(finding.lines) + (oneLine(finding) ? " names " : " name ") +
           listedClauses(finding,
                         [](std::size_t key, const KeyDetail &detail) {
                             return detail.text + ": the reader takes only " + nameOf(key) +
                                    ", the first in its order, and sets " + nameOf(key) + " to " +
                                    std::to_string(detail.value) + " and no other key";
                         }) +
           ". Keep one key name a line.";
}

// The rule's sentence comes without a full stop, so each caller can place it in the middle of a
// sentence or close it.
std::string sentenceOf(BindingProblem::Kind kind) { return ruleOf(kind).sentence; }

std::string mouseButtonCode(const Finding &finding) {
    return linesText(finding.lines) + ": " +
           listedClauses(finding,
                         [](std::size_t key, const KeyDetail &detail) {
                             // The bound code doubles as the digit on the keyboard: with value 2
                             // and meant 50, the clause says that the 2 key on the top row is 50.
                             const std::string digit = std::to_string(detail.value);
                             return nameOf(key) + " is " + digit + ", " + buttonName(detail.value) +
                                    " (the " + digit + " key on the top row is " +
                                    std::to_string(detail.meant) + refusedClause(key, detail) + ")";
                         }) +
           ". " + sentenceOf(BindingProblem::Kind::NotAKey) + "." + refusedCure(finding);
}

std::string keyNameForCode(const Finding &finding) {
    // Holds only the assignments that set would take. A refused code is explained by refusedClause
    // and cured by refusedCure instead, and when every code is refused the "Write" sentence is
    // dropped.
    const std::string write = joinedClauses(finding, [](std::size_t key, const KeyDetail &detail) {
        return !detail.refusedBy ? nameOf(key) + "=" + std::to_string(detail.meant) : std::string();
    });
    return linesText(finding.lines) + (oneLine(finding) ? " changes" : " change") +
           " nothing: a value must be a key's code, a number, and " +
           listedClauses(finding,
                         [](std::size_t key, const KeyDetail &detail) {
                             return detail.text + " is " + std::to_string(detail.meant) +
                                    refusedClause(key, detail);
                         }) +
           "." +
           (write.empty()
                ? ""
                : " Write " + write +
                      (oneLine(finding) ? " there." : ", each on the last line that names it.")) +
           refusedCure(finding);
}

std::string valueCutByCtrlZ(const Finding &finding) {
    return linesText(finding.lines) + ": a 0x1A byte cuts " +
           joinedClauses(finding,
                         [](std::size_t key, const KeyDetail &detail) {
                             // Completes "cuts ...": a value that still gives a number is cut "to
                             // 1", say, while one with no number left is cut "off".
                             return nameOf(key) + "'s value " +
                                    (detail.sets ? "to " + std::to_string(detail.value) : "off");
                         }) +
           " and ends the file there, so nothing after it is read. " + deleteCtrlZ;
}

// Two places in the file are named here: finding.lines are the lines that go unread, ctrlZLine is
// where the byte that stops the reader stands.
std::string namesPastCtrlZ(const Finding &finding) {
    return linesText(finding.lines) + (oneLine(finding) ? " names " : " name ") + namesOf(finding) +
           ", but the reader never reaches " + (oneLine(finding) ? "it" : "them") +
           ": the 0x1A byte on line " + std::to_string(finding.ctrlZLine) + " ends the file. " +
           deleteCtrlZ;
}

std::string emptyFile(const Finding &) { return "the file is empty, so it binds no key."; }

std::string noKeyName(const Finding &) {
    // Listed from keyNames, so the advice follows the key table when that changes.
    std::vector<std::string> names;
    for (const KeyDefinition &key : keyNames) names.emplace_back(key.name);
    return "no line that the plugin reads names a key (" + joinedList(names) +
           ", in that case), so it binds nothing.";
}

std::string unbound(const Finding &finding) {
    return namesOf(finding) + (oneKey(finding) ? " is " : " are ") +
           sentenceOf(BindingProblem::Kind::Unbound) + ": " + consequence(finding) + ".";
}

std::string notAKeyCode(const Finding &finding) {
    return joinedClauses(finding,
                         [](std::size_t key, const KeyDetail &detail) {
                             return nameOf(key) + " is " + std::to_string(detail.value);
                         }) +
           (oneKey(finding) ? ", not a key code (" : ", not key codes (") +
           std::to_string(lowestKeyCode) + " to " + std::to_string(highestKeyCode) +
           "): " + sentenceOf(BindingProblem::Kind::NotAKeyCode) + ", so " + consequence(finding) +
           ".";
}

// Has the signature of a Clause, so accelerateKey and switchKey pass it as it is.
std::string codeClause(std::size_t key, const KeyDetail &detail) {
    return nameOf(key) + " is " + keyCodeText(detail.value);
}

std::string accelerateKey(const Finding &finding) {
    return joinedClauses(finding, codeClause) + ", " +
           sentenceOf(BindingProblem::Kind::AccelerateKey) + ".";
}

std::string switchKey(const Finding &finding) {
    return joinedClauses(finding, codeClause) + ", " + sentenceOf(BindingProblem::Kind::SwitchKey) +
           ".";
}

// findBindingMistakes files a shared code under the problem's other key and puts the problem's
// first key in detail.other. So value belongs to `key` and otherValue to detail.other, which is
// named first in the text.
std::string sharedCode(const Finding &finding) {
    return listedClauses(
               finding,
               [](std::size_t key, const KeyDetail &detail) {
                   const std::string consequence = sharedCodeConsequence(detail.other, key);
                   // Two codes can clash without being equal; then both are shown, and
                   // oneKeyClause says how they come to be one key.
                   if (detail.value == detail.otherValue)
                       return nameOf(detail.other) + " and " + nameOf(key) + " are both " +
                              keyCodeText(detail.value) + ": " + consequence;
                   return nameOf(detail.other) + " is " + keyCodeText(detail.otherValue) + " and " +
                          nameOf(key) + " is " + keyCodeText(detail.value) + ", and " +
                          oneKeyClause(detail.value, detail.otherValue) + ": " + consequence;
               }) +
           ".";
}

using FindingText = std::string (*)(const Finding &finding);

// In the order of Mistake, the binding problems' in the order of their kinds.
constexpr FindingText findingTexts[] = {
    misnamedFile,    utf16,          commentSetsKey,  zeroFromHex,    nameInsideWord, severalNames,
    mouseButtonCode, keyNameForCode, valueCutByCtrlZ, namesPastCtrlZ, emptyFile,      noKeyName,
    unbound,         notAKeyCode,    mouseButtonCode, accelerateKey,  switchKey,      sharedCode,
};
// Only the number of entries is checked, not their order, so a new Mistake needs its text at the
// same position as in the enum. mouseButtonCode stands twice to keep that alignment:
// findBindingMistakes passes over NotAKey, but the kind still takes a place among the binding
// problems.
static_assert(std::size(findingTexts) == mistakeCount, "one text for each Mistake");

} // namespace

std::string findingText(const Finding &finding) {
    // The enum's value is the index, so finding.mistake must be below mistakeCount.
    return findingTexts[static_cast<std::size_t>(finding.mistake)](finding);
}

namespace {

// In columns of escaped text, without the two quotes around it.
constexpr std::size_t quotedValueWidth = 40;

// Escaping comes before shortening, so that an \xNN escape counts as four columns and is never cut
// in two. The "..." of incomplete bytes counts towards the width as well: 38 plain characters and
// "..." make 41 columns, which a width of 40 turns into the first 37 and "...".
std::string quotedBytes(const std::string &bytes, bool complete, std::size_t width) {
    return "\"" + shortenedText(escapedText(bytes) + (complete ? "" : "..."), width) + "\"";
}

// Why a value text that the reader found no number in gives none.
std::string whyNoNumber(const SeenLine &line) {
    // Called for the outcomes NoValueText and NoDigit only. The missing "=" is tested first,
    // because the value text is then the whole line and the wordings below would mislead.
    const KeyLineReport &report = line.report;
    if (!report.valueAfterEquals)
        return "the line has no \"=\", so its value text is the whole line, and that does not "
               "begin with a number";
    bool complete = false;
    const std::string value = valueBytes(line, complete);
    // With no value text, a valueStart at the end of the line means that nothing follows the "=";
    // otherwise what follows is spaces.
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
    // When the bytes held are all spaces but incomplete, something else may still follow, so the
    // note says only that the rest is ignored.
    if (rest.find_first_not_of(" \t\n\v\f\r") == std::string::npos)
        return complete ? "" : "; the rest of the line is ignored";
    // Only one byte is quoted, so a two-byte UTF-8 letter shows as its first byte, such as \xC3.
    // Six columns leave room for that four-column escape.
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

std::string outcomeText(const SeenLine &line, const FileFacts &facts) {
    const KeyLineReport &report = line.report;
    const std::string name = keyNames[report.bindingIndex].name;
    switch (report.outcome) {
    case KeyLineReport::Value::Number: return setsText(line, facts);
    case KeyLineReport::Value::NoValueText:
    case KeyLineReport::Value::NoDigit:
        return "names " + name + ", but " + whyNoNumber(line) + ": no effect";
    // The one outcome that leaves the switch, since the text after it is about a number out of
    // range. A new Value needs a case that returns.
    case KeyLineReport::Value::OutOfRange: break;
    }
    bool complete = false;
    return "names " + name + ", but the number in " +
           quotedBytes(valueBytes(line, complete), complete, quotedValueWidth) +
           " is outside -2147483648 to 2147483647: no effect";
}

std::string explainKeyLine(const SeenLine &line, const FileFacts &facts) {
    const KeyLineReport &report = line.report;
    // bindingIndex is a real key here: explainLine sends keyNameCount, which stands for no key, to
    // explainNoKeyLine.
    const std::string name = keyNames[report.bindingIndex].name;
    std::string text = outcomeText(line, facts);
    // The second argument is the key to leave out, here the one already named; explainPastEnd
    // passes keyNameCount to leave out none.
    if (const std::string others = keyNamesInLine(report, report.bindingIndex); !others.empty())
        text += "; the line also names " + others + ", but " + name +
                " comes first in the reader's order";
    bool complete = false;
    const std::string bytes = lineBytes(line, complete);
    if (looksLikeComment(bytes))
        text += "; the reader has no comments: a key name counts anywhere in a line";
    // For the reader, what follows such a CR is still the same line, though an editor may show it
    // on a new one.
    if (bytes.find('\r') != std::string::npos)
        text += "; a CR without a line feed does not end a line";
    if (!usedByGearbox(keyNames[report.bindingIndex]))
        text += "; " + name + " is read but does nothing: gears are selected directly";
    return text;
}

std::string explainNoKeyLine(const SeenLine &line) {
    const KeyLineReport &report = line.report;
    if (report.begin == report.end) return "empty: no effect";
    // wrongCase is the key whose name was found in other letter case, or keyNameCount for none.
    // foldable makes the same two tests, so that a line with this hint is not folded away; change
    // both together.
    if (line.view.wrongCase != keyNameCount && report.valueAfterEquals)
        return "no key name: " + quotedBytes(line.view.wrongCaseText, true, 16) + " is not \"" +
               keyNames[line.view.wrongCase].name + "\" (key names are case-sensitive): no effect";
    return "no key name: no effect";
}

std::string explainPastEnd(const SeenLine &line, const FileFacts &facts) {
    std::string text =
        "not read: the 0x1A byte on line " + std::to_string(facts.ctrlZLine) + " ended the file";
    if (const std::string names = keyNamesInLine(line.report, keyNameCount); !names.empty())
        text += " (this line names " + names + ")";
    return text;
}

} // namespace

std::string explainLine(const SeenLine &line, const FileFacts &facts) {
    const KeyLineReport &report = line.report;
    // Tested before anything else, because a line past the end can still carry a key name and a
    // value, and would otherwise be said to set the key.
    if (report.pastEnd) return explainPastEnd(line, facts);
    // Without this case, a line that holds nothing before the byte would be called empty and
    // without effect, although it ends the file.
    if (report.lineEnd == LineEnd::CtrlZ && report.begin == report.end)
        return "a 0x1A byte at its start ends the file: nothing after it is read";
    std::string text =
        report.bindingIndex == keyNameCount ? explainNoKeyLine(line) : explainKeyLine(line, facts);
    if (report.lineEnd == LineEnd::CtrlZ) text += "; a 0x1A byte ends this line and the file";
    return text;
}

// True for a line whose explanation tells the player nothing of its own. Past the end, that is a
// line without a key name; before it, one that names no key, gives no hint about letter case and
// does not end the file.
bool foldable(const SeenLine &line) {
    const KeyLineReport &report = line.report;
    if (report.pastEnd) return keyNamesInLine(report, keyNameCount).empty();
    // A name in the wrong case is worth its line, when it stands before an "=".
    return report.bindingIndex == keyNameCount && report.lineEnd != LineEnd::CtrlZ &&
           (line.view.wrongCase == keyNameCount || !report.valueAfterEquals);
}

// The line with the 0x1A byte is seen in two parts under one number. With ctrlZLine 5, a part past
// the end numbered 5 is the remainder of that line, while number 6 is a line of its own.
bool restOfCutLine(const SeenLine &line, const FileFacts &facts) {
    return line.report.pastEnd && line.report.number == facts.ctrlZLine;
}
