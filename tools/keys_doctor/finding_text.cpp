/*
 * Turns one finding into advice for the player. findingText uses the finding's mistake as an index
 * into a table of functions with one signature, so the table must keep the order of the enum. Most
 * of these functions walk the finding's keys through joinedClauses or listedClauses, which ask a
 * small lambda for the words on each concerned key. Where a command can help, bindCommand or
 * setCommand adds it last, after a newline, with the path put in just as the caller gave it.
 */
#include "tools/keys_doctor/finding_text.h"

#include "tools/key_file/key_file_name.h"
#include "tools/key_file/key_file_rules.h"
#include "tools/key_file/virtual_keys.h"
#include "tools/keys_doctor/binding_warnings.h"

#include <functional>
#include <iterator>
#include <vector>

namespace {

using Clause = std::function<std::string(std::size_t key, const KeyDetail &detail)>;

// One clause for each key the finding concerns, in the key table's order;
// empty clauses left out.
std::vector<std::string> clauses(const Finding &finding, const Clause &clause) {
    std::vector<std::string> texts;
    // finding.keys runs parallel to keyNames: the same index gives the detail here and the name or
    // role there.
    for (std::size_t key = 0; key < keyNameCount; ++key) {
        if (!finding.keys[key].concerned) continue;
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

std::string nameOf(std::size_t key) { return keyNames[key].name; }

std::string namesOf(const Finding &finding) {
    return joinedClauses(finding, [](std::size_t key, const KeyDetail &) { return nameOf(key); });
}

// Adds up the flags as 0 or 1 to choose between "is" and "are". Lines are counted apart in
// oneLine, since one line may concern several keys and several lines one key.
bool oneKey(const Finding &finding) {
    std::size_t count = 0;
    for (const KeyDetail &detail : finding.keys) count += detail.concerned;
    return count == 1;
}

bool oneLine(const Finding &finding) { return finding.lines.count == 1; }

std::string quoted(const std::string &text) { return "\"" + text + "\""; }

// 0x1A is Ctrl+Z, which text-mode reads on Windows take for the end of the file; both texts about
// that byte end with this advice.
const char *const deleteCtrlZ = "Delete that byte (an editor may show it as a box or as SUB).";

// The commands begin a line of their own, to be copied whole.
std::string bindCommand(const std::string &shellPath) {
    // The leading space parts this from the sentence before it. Nothing here quotes the path, so
    // it must arrive in a form the shell accepts.
    return " To choose the keys by pressing them:\nkorvane-keys bind " + shellPath;
}

// " To mend it: korvane-keys set FILE Clutch=Shift FourthGear=F4".
std::string setCommand(const Finding &finding, const std::string &shellPath,
                       const std::function<std::string(const KeyDetail &)> &keyText) {
    // keyText supplies the part after each "=", because the texts differ in what they put there:
    // the player's own wording in some, the number read from the file in another.
    std::string command = " To mend it:\nkorvane-keys set " + shellPath;
    for (std::size_t key = 0; key < keyNameCount; ++key)
        if (finding.keys[key].concerned)
            command += " " + nameOf(key) + "=" + keyText(finding.keys[key]);
    return command;
}

// Lowers a capital only before a small letter, so "X1" is kept by its digit, while "Ctrl" would
// pass that test and has to be excluded by name.
std::string lowerFirst(std::string text) {
    // "Left mouse button", not "Ctrl+Break" or "X1 mouse button".
    if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z' &&
        text.compare(0, 4, "Ctrl") != 0)
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

std::string consequence(std::size_t key) {
    return keyNames[key].role == KeyRole::Clutch
               ? "no gear can ever be selected, and the gearbox stays in first gear"
               : std::string(keyNames[key].words) + " can never be selected";
}

// What it means that none of the finding's keys works: without the clutch
// nothing else matters.
std::string consequence(const Finding &finding) {
    // With Clutch and SecondGear both concerned, the result is the clutch's clause alone; the
    // gears are listed only when the clutch is not among the keys.
    for (std::size_t key = 0; key < keyNameCount; ++key)
        if (finding.keys[key].concerned && keyNames[key].role == KeyRole::Clutch)
            return consequence(key);
    return joinedClauses(finding,
                         [](std::size_t key, const KeyDetail &) { return keyNames[key].words; }) +
           " can never be selected";
}

// ", so third gear and fourth gear can never be selected": the gears the
// gearbox tests after `key`, which a held clutch on its code always beats.
std::string gearsAfter(std::size_t key) {
    // Relies on the key table listing the gears in the order the gearbox tests them. For the last
    // gear nothing follows, and the empty result lets the caller's sentence end there.
    std::vector<std::string> later;
    for (std::size_t i = key + 1; i < keyNameCount; ++i)
        if (keyNames[i].role == KeyRole::Gear) later.emplace_back(keyNames[i].words);
    return later.empty() ? "" : ", so " + joinedList(later) + " can never be selected";
}

// The path is left unnamed here and in the other texts that offer no command, but it stays in the
// signature so that the function fits the table.
std::string misnamedFile(const Finding &finding, const std::string &) {
    return misnamedAdvice(finding.fileName);
}

// In little-endian UTF-16 "Cl" is the bytes 43 00 6C 00, so the letters of a name never stand side
// by side for a byte reader.
std::string utf16(const Finding &, const std::string &) {
    return "the file is saved as UTF-16 (a NUL byte beside every letter): the plugin reads "
           "bytes, so no key name can match. Save it as UTF-8 or ANSI: in Notepad, File, Save As, "
           "Encoding UTF-8 or ANSI, Save.";
}

// The verb follows the number of lines, not of keys. One line giving Clutch 16 reads "looks like a
// note, but it sets Clutch to 16".
std::string commentSetsKey(const Finding &finding, const std::string &) {
    return linesText(finding.lines) +
           (oneLine(finding) ? " looks like a note, but it sets " : " look like notes, but set ") +
           joinedClauses(finding,
                         [](std::size_t key, const KeyDetail &detail) {
                             return nameOf(key) + " to " + std::to_string(detail.value);
                         }) +
           ": the reader has no comments, so keep key names out of notes.";
}

// For Clutch with the text 0x10, the stop byte x and the meant value 16, this says that the number
// in "0x10" ends at the "x", that 0x10 is 16, and offers Clutch=0x10 as the command.
std::string zeroFromHex(const Finding &finding, const std::string &shellPath) {
    std::string text = linesText(finding.lines) + ": " +
                       listedClauses(finding, [](std::size_t key, const KeyDetail &detail) {
                           return nameOf(key) + " becomes 0, no key: the number in " +
                                  quoted(detail.text) + " ends at the " +
                                  quoted(std::string(1, detail.stopByte));
                       });
    // A negative `meant` marks a value with no decimal reading to show. Its clause comes back
    // empty and is dropped, and if no clause is left the colon goes too.
    const std::string hex = joinedClauses(finding, [](std::size_t, const KeyDetail &detail) {
        return detail.meant < 0 ? std::string()
                                : detail.text + " is " + std::to_string(detail.meant);
    });
    text += ". Key codes are decimal" + (hex.empty() ? "" : ": " + hex) + ".";
    // One concerned key whose meant value isKeyCode refuses withholds the whole command, even if
    // the others could be set; keys not concerned have no say.
    bool mendable = true;
    for (const KeyDetail &detail : finding.keys)
        mendable = mendable && (!detail.concerned || isKeyCode(detail.meant));
    if (mendable) text += setCommand(finding, shellPath, [](const KeyDetail &d) { return d.text; });
    return text;
}

// With the text "MyClutch" and the value 16 this reads: the Clutch inside "MyClutch" and sets
// Clutch to 16. The line may still be meant for that key, so the advice is conditional and no
// command is given.
std::string nameInsideWord(const Finding &finding, const std::string &) {
    return linesText(finding.lines) + ": the reader takes " +
           listedClauses(finding,
                         [](std::size_t key, const KeyDetail &detail) {
                             return "the " + nameOf(key) + " inside " + quoted(detail.text) +
                                    " and sets " + nameOf(key) + " to " +
                                    std::to_string(detail.value);
                         }) +
           ", since a key name counts inside a longer word. If a line is not meant for that key, "
           "keep the name out of it.";
}

// detail.text fills the place where the sentence lists the names on the line, while `key` is only
// the one that the reader takes. The clauses hold commas, hence the semicolons between them.
std::string severalNames(const Finding &finding, const std::string &) {
    return linesText(finding.lines) + (oneLine(finding) ? " names " : " name ") +
           listedClauses(finding,
                         [](std::size_t key, const KeyDetail &detail) {
                             return detail.text + ": the reader takes only " + nameOf(key) +
                                    ", the first in its order, and sets " + nameOf(key) + " to " +
                                    std::to_string(detail.value) + " and no other key";
                         }) +
           ". Keep one key name a line.";
}

// Clutch=1 is explained as the left mouse button, with 49 as the code of the 1 key on the top row.
// The command repeats the digit from the file, not the code in `meant`.
std::string mouseButtonCode(const Finding &finding, const std::string &shellPath) {
    return linesText(finding.lines) + ": " +
           listedClauses(finding,
                         [](std::size_t key, const KeyDetail &detail) {
                             const std::string digit = std::to_string(detail.value);
                             // Code 3 is Ctrl+Break, a key combination and not a button, so it
                             // takes no "the".
                             return nameOf(key) + " is " + digit + ", " +
                                    (detail.value == 3 ? "" : "the ") +
                                    lowerFirst(virtualKeyName(detail.value)) + " (the " + digit +
                                    " key on the top row is " + std::to_string(detail.meant) + ")";
                         }) +
           ". Key codes are Windows virtual-key codes, not the key's digit or another game's scan "
           "code." +
           setCommand(finding, shellPath,
                      [](const KeyDetail &d) { return std::to_string(d.value); });
}

// For Clutch=Shift the text says that Shift is 16 and to write Clutch=16, since the file needs the
// number. The command below it keeps the word: Clutch=Shift.
std::string keyNameForCode(const Finding &finding, const std::string &shellPath) {
    return linesText(finding.lines) + (oneLine(finding) ? " changes" : " change") +
           " nothing: a value must be a key's code, a number, and " +
           joinedClauses(finding,
                         [](std::size_t, const KeyDetail &detail) {
                             return detail.text + " is " + std::to_string(detail.meant);
                         }) +
           ". Write " +
           joinedClauses(finding,
                         [](std::size_t key, const KeyDetail &detail) {
                             return nameOf(key) + "=" + std::to_string(detail.meant);
                         }) +
           "." + setCommand(finding, shellPath, [](const KeyDetail &d) { return d.text; });
}

std::string valueCutByCtrlZ(const Finding &finding, const std::string &) {
    return linesText(finding.lines) + ": a 0x1A byte cuts " +
           joinedClauses(finding,
                         [](std::size_t key, const KeyDetail &detail) {
                             // If the key is still set, say to 1, this reads "cuts Clutch's value
                             // to 1"; if not, "cuts Clutch's value off", and detail.value is not
                             // used.
                             return nameOf(key) + "'s value " +
                                    (detail.sets ? "to " + std::to_string(detail.value) : "off");
                         }) +
           " and ends the file there, so nothing after it is read. " + deleteCtrlZ;
}

// "it" or "them" stands for the lines, so one line naming two keys still gets "it". ctrlZLine is
// where the byte stands, apart from the lines that name the keys.
std::string namesPastCtrlZ(const Finding &finding, const std::string &) {
    return linesText(finding.lines) + (oneLine(finding) ? " names " : " name ") + namesOf(finding) +
           ", but the reader never reaches " + (oneLine(finding) ? "it" : "them") +
           ": the 0x1A byte on line " + std::to_string(finding.ctrlZLine) + " ends the file. " +
           deleteCtrlZ;
}

std::string emptyFile(const Finding &, const std::string &shellPath) {
    return "the file is empty, so it binds no key." + bindCommand(shellPath);
}

std::string noKeyName(const Finding &, const std::string &shellPath) {
    // The names are written out here and not drawn from keyNames, so a name changed in the table
    // must be changed in this text as well.
    return "no line that the plugin reads names a key (UpShift, DownShift, Clutch, FirstGear, "
           "SecondGear, "
           "ThirdGear, FourthGear, in that case), so it binds nothing." +
           bindCommand(shellPath);
}

std::string unbound(const Finding &finding, const std::string &shellPath) {
    return namesOf(finding) + (oneKey(finding) ? " is unbound: " : " are unbound: ") +
           consequence(finding) + "." + bindCommand(shellPath);
}

// Names every key with a bad code, though the consequence may speak of the clutch alone. The range
// comes from the two constants and so follows them if they change.
std::string notAKeyCode(const Finding &finding, const std::string &shellPath) {
    return joinedClauses(finding,
                         [](std::size_t key, const KeyDetail &detail) {
                             return nameOf(key) + " is " + std::to_string(detail.value);
                         }) +
           (oneKey(finding) ? ", not a key code (" : ", not key codes (") +
           std::to_string(lowestKeyCode) + " to " + std::to_string(highestKeyCode) +
           "): never pressed, so " + consequence(finding) + "." + bindCommand(shellPath);
}

std::string codeClause(std::size_t key, const KeyDetail &detail) {
    return nameOf(key) + " is " + keyCodeText(detail.value);
}

// In this namespace the name is a text function; binding_warnings.cpp uses the same name for a key
// code. The same goes for switchKey.
std::string accelerateKey(const Finding &finding, const std::string &shellPath) {
    return joinedClauses(finding, codeClause) +
           ", the accelerate key: pick a key the game does not use." + bindCommand(shellPath);
}

std::string switchKey(const Finding &finding, const std::string &shellPath) {
    return joinedClauses(finding, codeClause) +
           ", the key that switches the gearbox off and on: pick another key." +
           bindCommand(shellPath);
}

// Expects `other` to be the earlier key in table order and `key` the later, as findBindingMistakes
// records them.
std::string sharedCode(const Finding &finding, const std::string &shellPath) {
    return listedClauses(finding,
                         [](std::size_t key, const KeyDetail &detail) {
                             std::string text = nameOf(detail.other) + " and " + nameOf(key) +
                                                " are both " + keyCodeText(detail.value) + ": ";
                             // The clutch counts as held whenever the shared key is down, so the
                             // gear on it is found at once. With Clutch and SecondGear on 16,
                             // holding the clutch selects second gear, and third and fourth are
                             // never reached.
                             if (keyNames[detail.other].role == KeyRole::Clutch)
                                 return text + "holding the clutch alone selects " +
                                        keyNames[key].words + gearsAfter(key);
                             // Between two gears the one tested first wins, so it is the later,
                             // `key`, that is lost.
                             return text + consequence(key);
                         }) +
           "." + bindCommand(shellPath);
}

using FindingText = std::string (*)(const Finding &finding, const std::string &shellPath);

// In the order of Mistake.
constexpr FindingText findingTexts[] = {
    misnamedFile,    utf16,          commentSetsKey,  zeroFromHex,    nameInsideWord, severalNames,
    mouseButtonCode, keyNameForCode, valueCutByCtrlZ, namesPastCtrlZ, emptyFile,      noKeyName,
    unbound,         notAKeyCode,    accelerateKey,   switchKey,      sharedCode,
};
// Compares only the count, up to SharedCode: keep that enumerator last. Two swapped entries have
// the same type and would still compile, giving each mistake the other's text.
static_assert(std::size(findingTexts) == static_cast<std::size_t>(Mistake::SharedCode) + 1,
              "one text for each Mistake");

} // namespace

// The index is not checked, so the enum must count up from 0 without gaps and the finding must
// hold one of its named values.
std::string findingText(const Finding &finding, const std::string &shellPath) {
    return findingTexts[static_cast<std::size_t>(finding.mistake)](finding, shellPath);
}
