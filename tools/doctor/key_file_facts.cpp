/*
 * Turns the bytes and reports of one reading into facts of bounded size, and prints line lists for
 * people. The open line's bytes go through addLineBytes into a LineView; once the reader reports
 * the line, takeLineFacts joins report and view and updates FileFacts. Lines must arrive in file
 * order, because a later line overwrites what an earlier one left for the same key. Report offsets
 * count from the start of the file, so heldBytes converts them into positions in the view.
 */
#include "tools/doctor/key_file_facts.h"

#include "tools/key_file/ascii_case.h"
#include "tools/key_file/key_file_rules.h"
#include "tools/key_file/text_encoding.h"

#include <algorithm>
#include <array>

// Lines must come in ascending order, since a new line is compared with the last run alone. Adding
// 1, 3, 4, 5 gives the runs 1 and 3-5 and a count of 4. Once all eight runs are taken, a line that
// does not continue the eighth is merely counted, and from then on no run grows.
void addLine(LineList &lines, std::uint64_t line) {
    if (lines.runCount > 0) {
        LineList::Run &last = lines.runs[lines.runCount - 1];
        if (lines.linesMore == 0 && line == last.last) return;
        if (lines.linesMore == 0 && line == last.last + 1) {
            last.last = line;
            ++lines.count;
            return;
        }
    }
    ++lines.count;
    if (lines.runCount < LineList::maxRuns)
        lines.runs[lines.runCount++] = {line, line};
    else
        ++lines.linesMore;
}

std::string lineRanges(const LineList &lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.runCount; ++i) {
        const LineList::Run &run = lines.runs[i];
        if (i > 0) text += ", ";
        text += std::to_string(run.first);
        if (run.last > run.first) text += "-" + std::to_string(run.last);
    }
    if (lines.linesMore > 0) text += " and " + std::to_string(lines.linesMore) + " more";
    return text;
}

std::string linesText(const LineList &lines) {
    return (lines.count == 1 ? "line " : "lines ") + lineRanges(lines);
}

namespace {

// For each byte, the key names that end with it in some case, one bit each:
// most bytes end none, and are passed over at once.
constexpr std::array<std::uint8_t, 256> namesEndingInAnyCase = [] {
    static_assert(keyNameCount <= 8, "a bit for each key name");
    std::array<std::uint8_t, 256> names{};
    for (std::size_t i = 0; i < keyNameCount; ++i) {
        const char last = keyNames[i].name[keyNameLengths[i] - 1];
        // Names that end in the same letter share an entry, so each bit is OR-ed in rather than
        // assigned.
        names[static_cast<unsigned char>(asciiLower(last))] |= static_cast<std::uint8_t>(1u << i);
        names[static_cast<unsigned char>(asciiUpper(last))] |= static_cast<std::uint8_t>(1u << i);
    }
    return names;
}();

// Whether the line so far ends with key name `i` in some case but not in its own.
bool endsInAnotherCase(const LineView &view, std::size_t i) {
    const char *name = keyNames[i].name;
    const std::size_t length = keyNameLengths[i];
    if (length > view.tail.count) return false;
    bool exact = true;
    for (std::size_t back = 0; back < length; ++back) {
        const char byte = tailByte(view.tail, back), wanted = name[length - 1 - back];
        if (asciiLower(byte) != asciiLower(wanted)) return false;
        // One byte that differs in case is enough: for the name "Clutch", a line ending in
        // "clutch" gives true and one ending in "Clutch" gives false.
        exact = exact && byte == wanted;
    }
    return !exact;
}

// Notes the first key name that the line so far ends with in another case.
void noteWrongCase(LineView &view, char byte) {
    const unsigned ending = namesEndingInAnyCase[static_cast<unsigned char>(byte)];
    for (std::size_t i = 0; ending != 0 && i < keyNameCount; ++i) {
        if ((ending >> i & 1u) == 0 || !endsInAnotherCase(view, i)) continue;
        view.wrongCase = i;
        // As the line spells it, oldest byte first.
        for (std::size_t back = keyNameLengths[i]; back-- > 0;)
            view.wrongCaseText += tailByte(view.tail, back);
        return;
    }
}

} // namespace

void addLineBytes(LineView &view, const char *bytes, std::size_t count) {
    // Only the held copy is capped: a 300-byte line leaves 256 bytes here, while length reaches
    // 300 and the tail still sees every byte.
    if (view.held.size() < LineView::heldSize)
        view.held.append(bytes, std::min(count, LineView::heldSize - view.held.size()));
    view.length += count;
    for (std::size_t i = 0; i < count; ++i) {
        addTailByte(view.tail, bytes[i]);
        // The tail must take the byte first, because the match runs backwards from the newest
        // byte. The tail outlives the call, so a name split between two chunks is still found. The
        // first match ends the search for this line.
        if (view.wrongCase == keyNameCount) noteWrongCase(view, bytes[i]);
    }
}

void clearLineView(LineView &view) { view = LineView{}; }

// `from` must not lie before the line's begin, or the subtraction below wraps. With begin 1000 and
// 256 bytes held, the view reaches offset 1256: asking for 1200 to 1300 returns 56 bytes and sets
// `complete` to false. The view may also hold the CR of a CR LF that a chunk boundary split;
// cutting at `to` keeps it out.
std::string heldBytes(const SeenLine &line, std::uint64_t from, std::uint64_t to, bool &complete) {
    const std::uint64_t begin = line.report.begin;
    const std::uint64_t held = begin + line.view.held.size();
    complete = to <= held;
    if (from >= held || from >= to) return {};
    return line.view.held.substr(static_cast<std::size_t>(from - begin),
                                 static_cast<std::size_t>(std::min(to, held) - from));
}

std::string lineBytes(const SeenLine &line, bool &complete) {
    return heldBytes(line, line.report.begin, line.report.end, complete);
}

std::string valueBytes(const SeenLine &line, bool &complete) {
    return heldBytes(line, line.report.valueStart, line.report.end, complete);
}

namespace {

std::string trimmed(const std::string &text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n\v\f") + 1 - first);
}

} // namespace

// Comments are recognised from the held bytes alone, so `complete` is not looked at. A number
// outside the range counts as a failed try too, since its outcome is not Number.
bool triesAndFails(const SeenLine &line) {
    const KeyLineReport &report = line.report;
    bool complete = false;
    return report.bindingIndex < keyNameCount && !report.pastEnd && report.valueAfterEquals &&
           report.outcome != KeyLineReport::Value::Number &&
           !looksLikeComment(lineBytes(line, complete));
}

bool noteAfterNumber(const SeenLine &line) {
    const KeyLineReport &report = line.report;
    if (report.outcome != KeyLineReport::Value::Number || report.bindingIndex == keyNameCount)
        return false;
    bool complete = false;
    const std::string rest = heldBytes(line, report.numberEnd, report.end, complete);
    // The position tells the cases apart: after "16 ; Shift" the rest is " ; Shift" and the word
    // stands at 1, a note; after "16;Shift" it stands at 0, not a note; trailing spaces alone give
    // npos.
    const std::size_t word = rest.find_first_not_of(" \t\n\v\f\r");
    return word != std::string::npos && word > 0;
}

void takeLineFacts(FileFacts &facts, const SeenLine &line) {
    const KeyLineReport &report = line.report;
    // This comes before the early return because the line that ends the file need not name a key.
    // Folding and explaining the bytes after the 0x1A byte depend on this number.
    if (report.lineEnd == LineEnd::CtrlZ) facts.ctrlZLine = report.number;
    if (report.pastEnd || report.bindingIndex == keyNameCount) return;
    facts.anyKeyLine = true;
    if (noteAfterNumber(line)) addLine(facts.noteAfterNumber, report.number);
    KeyLineFacts &key = facts.keys[report.bindingIndex];
    if (report.outcome == KeyLineReport::Value::Number) key.lastSet = report.number;
    if (!triesAndFails(line)) return;
    TriedLine &tried = key.lastTried;
    tried.line = report.number;
    tried.outcome = report.outcome;
    bool complete = false;
    // Spaces are dropped before the cut, so they use up none of the 40 bytes. A 45-byte value
    // keeps its first 40 and is marked incomplete, as is one that runs past the held bytes.
    const std::string value = trimmed(valueBytes(line, complete));
    tried.value = value.substr(0, FileFacts::triedValueSize);
    tried.complete = complete && value.size() <= FileFacts::triedValueSize;
}

void takeFileBytes(FileFacts &facts, const char *bytes, std::size_t count) {
    facts.empty = facts.empty && count == 0;
    // The inner min keeps the unsigned subtraction from wrapping. The sample may fill over several
    // chunks, and once it is full, wanted is 0.
    const std::size_t wanted = encodingSample - std::min(encodingSample, facts.start.size());
    facts.start.append(bytes, std::min(wanted, count));
}

// Names come in the order of the keyNames table, not in the order they stand in the line.
std::string keyNamesInLine(const KeyLineReport &report, std::size_t except) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < keyNameCount; ++i)
        if (i != except && report.nameAt[i] != notFound) names.emplace_back(keyNames[i].name);
    return joinedList(names);
}
