/*
 * Reads a scenario a line at a time and turns each frame line into a FrameLine, or into an error
 * text that shows how to write the line properly. nextFrameLine does the work: it starts from the
 * world the last good line left in the reader and passes each word to applyWord, which finds the
 * field's row in scenarioFields and calls the parser held there. The same rows supply the wording
 * of the errors. A line's world is saved in the reader only after its last word is accepted, so
 * callers must take the lines in order, from one reader.
 */
#include "sim/scenario.h"

#include "sim/scenario_fields.h"
#include "tools/key_file/key_file_rules.h"
#include "tools/key_file/virtual_keys.h"
#include "transmission/game_codes.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <sstream>

namespace {

// The whole text must be one number: a space, a lone sign or a trailing character fails it. value
// may already be written when the range check fails, so callers use it only on success.
bool parseInteger(const std::string &text, bool allowHex, std::int64_t low, std::int64_t high,
                  std::int64_t &value) {
    if (text.empty()) return false;
    std::size_t at = 0;
    bool negative = false;
    if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
    int base = 10;
    // At least one character must follow the prefix: a bare "0x" stays decimal and fails at the x.
    if (allowHex && text.size() > at + 2 && text[at] == '0' &&
        (text[at + 1] == 'x' || text[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    if (at == text.size()) return false;
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const int digit = hexDigitValue(text[at]);
        // The test against base refuses a hex letter in a decimal number.
        if (digit < 0 || digit >= base) return false;
        magnitude = magnitude * base + digit;
        // Tested after each digit, so magnitude enters a round at 2^33 at most, and times 16 plus
        // 15 stays far inside 64 bits however long the text is.
        if (magnitude > (std::int64_t{1} << 33)) return false; // far past any range asked for
    }
    value = negative ? -magnitude : magnitude;
    return value >= low && value <= high;
}

// value is written only on success, so a refused word leaves the caller's field as it was.
bool parseInt32(const std::string &text, bool allowHex, std::int32_t &value) {
    std::int64_t wide = 0;
    if (!parseInteger(text, allowHex, std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max(), wide))
        return false;
    value = static_cast<std::int32_t>(wide);
    return true;
}

// A sign is still accepted: "+5" reads as 5, while "-1" falls below the low bound.
bool parseUint32(const std::string &text, std::uint32_t &value) {
    std::int64_t wide = 0;
    if (!parseInteger(text, false, 0, std::numeric_limits<std::uint32_t>::max(), wide))
        return false;
    value = static_cast<std::uint32_t>(wide);
    return true;
}

// A decimal number (sign, digits, fraction, exponent) or "nan".
bool parseSpeed(const std::string &text, float &value) {
    if (text == "nan") {
        value = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    // The form is checked by hand before strtod sees it, since strtod alone would also take
    // leading spaces, "inf", hex floats and trailing text.
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    bool digits = false;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, digits = true;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, digits = true;
    }
    // Digits may stand on either side of the point: "5." and ".5" pass, "." and "-" do not.
    if (!digits) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        bool exponentDigits = false;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, exponentDigits = true;
        if (!exponentDigits) return false;
    }
    if (at != text.size()) return false;
    // strtod leaves errno alone on success, so an old ERANGE would otherwise refuse a good number.
    errno = 0;
    const double parsed = std::strtod(text.c_str(), nullptr);
    // 1e999 is too large for a double and sets ERANGE; 1e39 fits a double but not a float, and
    // must be refused before the cast, which is undefined out of range.
    if (errno == ERANGE ||
        std::fabs(parsed) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    value = static_cast<float>(parsed);
    return true;
}

// The list's items, split at its commas.
std::vector<std::string> listItems(const std::string &text) {
    // Empty items are kept: "16,,50" gives three, and the empty one in the middle then fails as an
    // integer.
    std::vector<std::string> items;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        // At the last item comma is npos, and the huge count that results takes the rest of the
        // text.
        items.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

bool parseList(const std::string &text, bool allowHex, std::vector<std::int32_t> &values) {
    // The list may hold what an earlier line set. Clearing it makes a new value replace those
    // items rather than add to them, and makes an empty value release them all.
    values.clear();
    if (text.empty()) return true;
    for (const std::string &item : listItems(text)) {
        std::int32_t value = 0;
        if (!parseInt32(item, allowHex, value)) return false;
        values.push_back(value);
    }
    return true;
}

// A key's name where its code must be ("keys=Shift"): the code, from the key
// names korvane-keys reads, and the list written with codes.
bool keyNameProblem(const std::string &text, ValueProblem &problem) {
    // Builds the corrected list as it goes: with Shift as 16, "Shift,50" becomes "16,50". Numbers
    // are rewritten in decimal, so 0x10 appears as 16.
    std::string mended;
    const std::vector<std::string> items = listItems(text);
    for (const std::string &item : items) {
        std::int32_t code = 0;
        std::int32_t number = 0;
        if (!parseInt32(item, true, number)) {
            // An item that is neither a number nor a key name ends the search with example still
            // empty, so badValue falls back on the field's own example. problem.what may by then
            // name an earlier item.
            if (keyCodeFromText(item, code) != KeyText::Key) return false;
            // Only the first name is reported, though each one is replaced in the corrected list.
            if (problem.what.empty()) {
                problem.what = "key name '" + item + "' where a code must be";
                problem.note = item + " is " + std::to_string(code);
            }
            number = code;
        }
        mended += (mended.empty() ? "" : ",") + std::to_string(number);
    }
    problem.example = mended;
    return !problem.what.empty();
}

// A list of key codes; a code that no key has is refused, since the plugin
// could never see it pressed and the scenario would not do what it says.
bool parseKeyList(const std::string &text, std::vector<std::int32_t> &keys, ValueProblem &problem) {
    if (!parseList(text, true, keys)) {
        // The result can be ignored: the list is refused either way, and the call matters for the
        // text it leaves in problem.
        keyNameProblem(text, problem);
        return false;
    }
    for (const std::int32_t key : keys) {
        // parseList accepts the full 32-bit range, so a code such as 300 is caught only here.
        if (isKeyCode(key)) continue;
        problem.what = "key code " + std::to_string(key) + " is not a key's";
        return false;
    }
    return true;
}

// The apply functions share one signature so that the table can hold them. One that leaves its
// ValueProblem unnamed gets badValue's general "bad value" wording when it fails.
bool applyCharacter(const std::string &value, FrameLine &line, ValueProblem &) {
    return parseInt32(value, false, line.world.character);
}
bool applyVehicle(const std::string &value, FrameLine &line, ValueProblem &) {
    return parseInt32(value, false, line.world.vehicle);
}
bool applyInVehicle(const std::string &value, FrameLine &line, ValueProblem &) {
    return parseInt32(value, false, line.world.inVehicle);
}
bool applySpeed(const std::string &value, FrameLine &line, ValueProblem &) {
    return parseSpeed(value, line.world.speed);
}
bool applyStopped(const std::string &value, FrameLine &line, ValueProblem &) {
    return parseInt32(value, false, line.world.stopped);
}
bool applyKeys(const std::string &value, FrameLine &line, ValueProblem &problem) {
    return parseKeyList(value, line.world.heldKeys, problem);
}
bool applyTapped(const std::string &value, FrameLine &line, ValueProblem &problem) {
    return parseKeyList(value, line.world.tappedKeys, problem);
}
bool applyPad(const std::string &value, FrameLine &line, ValueProblem &) {
    return parseList(value, false, line.world.padControls);
}
// line.tick is set only for a good value. Left empty, it tells the drive to go on from the tick
// before, so 0 has to remain a tick like the others.
bool applyTick(const std::string &value, FrameLine &line, ValueProblem &) {
    std::uint32_t tick = 0;
    if (!parseUint32(value, tick)) return false;
    line.tick = tick;
    return true;
}
// Only an empty value is refused here. Whether the folder exists shows when the drive changes into
// it.
bool applyFolder(const std::string &value, FrameLine &line, ValueProblem &) {
    if (value.empty()) return false;
    line.folder = value;
    return true;
}
// Only the exact text "1" is accepted; restart=0 is an error, since leaving the field out already
// says it.
bool applyRestart(const std::string &value, FrameLine &line, ValueProblem &) {
    line.restart = value == "1";
    return line.restart;
}
bool applyRepeat(const std::string &value, FrameLine &line, ValueProblem &problem) {
    if (!parseUint32(value, line.repeat)) return false;
    // Zero is a valid unsigned number but would make the line stand for no frame at all, so it
    // gets a message of its own.
    if (line.repeat == 0) problem.what = "repeat must be at least 1";
    return line.repeat > 0;
}

constexpr char integerForm[] = "an integer from -2147483648 to 2147483647";
static_assert(lowestKeyCode == 1 && highestKeyCode == 254, "the key list's form quotes the range");
constexpr char keyListForm[] = "key codes from 1 to 254, decimal or 0x hex, separated by commas";

// Edits that turn one name into the other (a swap of neighbours is one).
std::size_t editDistance(const std::string &a, const std::string &b) {
    // d[i][j] is the number of edits between the first i characters of a and the first j of b, so
    // the last corner holds the answer. The extra row and column stand for the empty word.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            // "tikc" against "tick" would cost two replacements; the swap makes it d[2][2] + 1,
            // which is 1. The tests for i > 1 and j > 1 keep the indexes from wrapping below zero.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

std::string unknownField(const std::string &name) {
    // No field's name is half as long: a longer word is near none of them.
    const std::string head = name.substr(0, 32);
    // Starting from the first row means there is always a name to suggest, however far off the
    // word is.
    const ScenarioField *nearest = &scenarioFields[0];
    std::string all;
    for (std::size_t i = 0; i < scenarioFieldCount; ++i) {
        const ScenarioField &field = scenarioFields[i];
        // The strict comparison keeps the earlier row on a tie, so the table's order can decide
        // the suggestion.
        if (editDistance(head, field.name) < editDistance(head, nearest->name)) nearest = &field;
        all += std::string(all.empty() ? "" : ", ") + field.name;
    }
    return "unknown field '" + name + "': the nearest is '" + nearest->name + "'; the fields are " +
           all;
}

// The first of the field's examples.
std::string firstExample(const ScenarioField &field) {
    // Examples in one string are set two spaces apart: "speed=11  speed=-2.5" gives "speed=11".
    // With no such gap the whole string is the example.
    const std::string examples = field.example;
    return examples.substr(0, examples.find("  "));
}

// For repeat=0 this gives "repeat must be at least 1 in 'repeat=0': repeat takes a whole number,
// at least 1, for example repeat=3".
std::string badValue(const ScenarioField &field, const std::string &value,
                     const ValueProblem &problem) {
    // A corrected value comes without its field's name, which is added here; the table's examples
    // already contain it.
    const std::string example = problem.example.empty()
                                    ? firstExample(field)
                                    : std::string(field.name) + "=" + problem.example;
    return (problem.what.empty() ? "bad value '" + value + "' for field '" + field.name + "'"
                                 : problem.what + " in '" + field.name + "=" + value + "'" +
                                       (problem.note.empty() ? "" : " (" + problem.note + ")")) +
           ": " + field.name + " takes " + field.form + ", for example " + example;
}

// A list written with a space after a comma or in place of one, such as
// "keys=16 50" or "keys=16, 50": the words as one list, or "".
std::string listSplitAtSpace(const std::vector<std::string> &words, std::size_t at) {
    const std::string &word = words[at];
    const std::size_t equals = word.find('=');
    const ScenarioField *field =
        equals == std::string::npos ? nullptr : findScenarioField(word.substr(0, equals));
    if (field == nullptr || !field->list || at + 1 >= words.size()) return "";
    const std::string &next = words[at + 1];
    // A next word with an equals sign, or one that is a field's bare name, is a word of its own
    // and is left for applyWord to judge.
    if (next.find('=') != std::string::npos || findScenarioField(next) != nullptr) return "";
    // No comma is added where one is already written or where the list has yet to begin: "keys=
    // 16" becomes "keys=16". Words come from stream extraction, so none is empty and back() and
    // front() are valid.
    const bool comma = word.back() == ',' || word.back() == '=' || next.front() == ',';
    return word + (comma ? "" : ",") + next;
}

// Applies one name=value word to the line; returns an error text, or "".
std::string applyWord(const std::string &word, std::vector<bool> &given, FrameLine &line) {
    const std::size_t equals = word.find('=');
    // "=5" has no name and is refused along with a word that has no equals sign. A bare "speed" is
    // answered with speed's own example, an unknown word with the first row's.
    if (equals == std::string::npos || equals == 0) {
        const ScenarioField *named = findScenarioField(word);
        return "expected name=value, found '" + word + "': a field is written as, for example, " +
               firstExample(named != nullptr ? *named : scenarioFields[0]);
    }
    // Only the first equals sign splits the word, so folder=a=b names the folder "a=b".
    const std::string name = word.substr(0, equals), value = word.substr(equals + 1);
    const ScenarioField *field = findScenarioField(name);
    if (field == nullptr) return unknownField(name);
    // findScenarioField returns a pointer into scenarioFields, so the difference is the row's
    // index; given must have one entry for each row.
    const auto index = static_cast<std::size_t>(field - scenarioFields);
    if (given[index]) return "field '" + name + "' is given twice on this line: give it once";
    given[index] = true;
    ValueProblem problem;
    return field->apply(value, line, problem) ? "" : badValue(*field, value, problem);
}

} // namespace

// Lookup, the check for repeated fields and the error texts all run off these rows, so a new field
// needs only a row and its apply function. The flag before the function marks a list, which turns
// on the check for values split by a space.
const ScenarioField scenarioFields[] = {
    {"character", "N", "the player's character handle that playerCharacter answers", integerForm,
     "1", "character=3", false, applyCharacter},
    {"vehicle", "N", "the vehicle handle that vehicleCharacterIsUsing answers; 0 is none",
     integerForm, "0", "vehicle=7", false, applyVehicle},
    {"in_vehicle", "N", "what isCharacterInAnyVehicle answers: 0 on foot, nonzero in a vehicle",
     integerForm, "0", "in_vehicle=1", false, applyInVehicle},
    {"speed", "X",
     "the vehicle's speed that entitySpeed answers, in m/s; nan for a reading that is not a "
     "number",
     "a decimal number (sign, fraction, exponent) or nan", "0",
     "speed=11  speed=-2.5  speed=4e1  speed=nan", false, applySpeed},
    {"stopped", "N", "what isVehicleStopped answers: nonzero when the vehicle stands still",
     integerForm, "0", "stopped=1", false, applyStopped},
    {"keys", "K,K,...",
     "the keys held down throughout the frame, as Windows virtual-key codes (16 Shift, 87 W, "
     "39 the Right arrow, 49 to 52 the keys 1 to 4); GetAsyncKeyState answers 0x8000 for them, "
     "and, as Windows does, for the generic Shift, Ctrl or Alt (16, 17, 18) while either "
     "side's key (160 to 165) is held; 16 alone holds neither side. keys= with nothing "
     "releases all",
     keyListForm, "none", "keys=16,50", true, applyKeys},
    {"tapped", "K,...",
     "keys pressed and released again since the last poll, in this frame only: "
     "GetAsyncKeyState answers 0x0001 (not down now), which the plugin does not take as a "
     "press (a side's key tapped taps its generic key too). Unlike keys, tapped never holds a "
     "key down",
     keyListForm, "none", "tapped=39", true, applyTapped},
    {"pad", "C,...",
     "the pad controls of input group 2 that isControlJustPressed reports, in this frame only; "
     "190 is the gearbox switch, 208 accelerate",
     "decimal control numbers separated by commas", "none", "pad=190", true, applyPad},
    {"tick", "MS",
     "what GetTickCount answers in every frame of the line, in ms; later lines go on from it",
     "a whole number from 0 to 4294967295",
     "100000 in the first frame, then 16 more each frame, wrapping past 4294967295",
     "tick=4294962000", false, applyTick},
    {"repeat", "N", "the line stands for N frames in a row; not kept into later lines",
     "a whole number, at least 1", "1", "repeat=3", false, applyRepeat},
    {"folder", "PATH",
     "the process's current folder from the line's first frame on, relative to --dir, so that "
     "the plugin's key file is PATH/Korvaneconfig.ini from then on; on the first line, it "
     "changes between the plugin's load and its first pass",
     "a folder's path, without spaces or #", "--dir itself", "folder=later  folder=.", false,
     applyFolder},
    {"restart", "1",
     "before the line's first frame, the host drops the plugin's script and starts it again on "
     "a new fiber, as a host that restarts its scripts does; in that line only",
     "1", "not started again", "restart=1", false, applyRestart},
};
const std::size_t scenarioFieldCount = std::size(scenarioFields);

// The match is exact and minds case: "Speed" finds nothing and ends up in unknownField.
const ScenarioField *findScenarioField(const std::string &name) {
    for (const ScenarioField &field : scenarioFields)
        if (name == field.name) return &field;
    return nullptr;
}

namespace {

// A line that does not begin with the word frame, and how to write it:
// fields alone are given the word, a misspelt word is replaced by it.
std::string notAFrameLine(const std::string &word, std::istringstream &rest) {
    // rest stands just after the first word, so this gathers what follows it. "speed=5 keys=16"
    // becomes "frame speed=5 keys=16", and "fame speed=5" becomes "frame speed=5".
    std::string fields;
    for (std::string field; rest >> field;) fields += " " + field;
    const bool isField = word.find('=') != std::string::npos;
    const std::string written = "frame" + (isField ? " " + word : std::string()) + fields;
    return "expected a line starting with 'frame', found '" + word +
           "': a line is the word frame, in lower case, then its fields: write '" + written + "'";
}

} // namespace

// After Malformed, reader.problem holds the reason and line may be half filled. End also comes
// when reading fails, so a caller that must tell the two apart has to test the stream's bad flag.
ScenarioStep nextFrameLine(ScenarioReader &reader, FrameLine &line) {
    for (std::string raw; std::getline(reader.in, raw);) {
        ++reader.lineNumber;
        // The cut falls at the first # wherever it stands, even inside a value, which is why a
        // folder's path cannot contain one. Without a # the whole line is kept.
        const std::string body = raw.substr(0, raw.find('#'));
        std::istringstream words(body);
        std::string word;
        if (!(words >> word)) continue; // blank or comment only
        // The text starts with the line number and no file name, leaving the caller to put the
        // name in front.
        const std::string where = std::to_string(reader.lineNumber) + ": ";
        if (word != "frame") {
            reader.problem = where + notAFrameLine(word, words);
            return ScenarioStep::Malformed;
        }
        // Tick, folder, restart and repeat start afresh on each line; only the world is carried
        // over.
        line = FrameLine{};
        line.world = reader.persistent;
        // Taps and pad presses are not carried over: after "frame keys=16 tapped=39", a plain
        // "frame" still holds 16 but taps nothing.
        line.world.tappedKeys.clear();
        line.world.padControls.clear();
        std::vector<std::string> fields;
        while (words >> word) fields.push_back(word);
        std::vector<bool> given(scenarioFieldCount);
        for (std::size_t at = 0; at < fields.size(); ++at) {
            // Has to come before applyWord, which would accept "keys=16" and then blame the stray
            // "50" for having no name.
            const std::string joined = listSplitAtSpace(fields, at);
            if (!joined.empty()) {
                reader.problem =
                    where + "'" + fields[at] + " " + fields[at + 1] +
                    "': the codes of a list are separated by commas, with no space: " + joined;
                return ScenarioStep::Malformed;
            }
            const std::string problem = applyWord(fields[at], given, line);
            if (!problem.empty()) {
                reader.problem = where + problem;
                return ScenarioStep::Malformed;
            }
        }
        // Reached only when the whole line was good, so a refused line never changes what later
        // lines inherit.
        reader.persistent = line.world;
        return ScenarioStep::Line;
    }
    return ScenarioStep::End;
}

// Stops at the first malformed line and returns the lines before it together with the problem.
// Text without a frame line gives an empty scenario that is not malformed, and a line with
// repeat=3 stays one entry.
ScenarioText parseScenario(const std::string &text) {
    ScenarioText parsed;
    std::istringstream in(text);
    ScenarioReader reader{in};
    FrameLine line;
    for (ScenarioStep step; (step = nextFrameLine(reader, line)) != ScenarioStep::End;) {
        if (step == ScenarioStep::Malformed) {
            parsed.malformed = true;
            parsed.problem = reader.problem;
            return parsed;
        }
        parsed.scenario.lines.push_back(line);
    }
    return parsed;
}
