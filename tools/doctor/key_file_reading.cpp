#include "tools/doctor/key_file_reading.h"

#include "config/key_file.h"
#include "tools/doctor/finding_text.h"
#include "tools/doctor/findings.h"
#include "tools/failure/failure.h"
#include "tools/failure/system_reason.h"

#include <algorithm>
#include <cerrno>
#include <istream>
#include <utility>

namespace {

// The bytes a line end takes in the file after the line's last byte.
std::uint64_t lineEndSize(LineEnd end) {
    switch (end) {
    case LineEnd::Lf: return 1;
    case LineEnd::CrLf: return 2;
    case LineEnd::CtrlZ: return 1;
    case LineEnd::EndOfFile: break;
    }
    return 0;
}

// The fold a line joins, const or not as `folded` is; null for a line said
// on its own. The bytes after the 0x1A byte on its own line are said with
// that line.
template <typename Folded>
auto *foldFor(Folded &folded, const SeenLine &line, const FileFacts &facts, bool all) {
    using List = decltype(&folded.noEffect);
    if (restOfCutLine(line, facts) || all || !foldable(line)) return List{nullptr};
    return line.report.pastEnd ? &folded.notRead : &folded.noEffect;
}

void takeLine(KeyFileReading &reading, const SeenLine &line, bool all) {
    FileFacts &facts = reading.facts;
    const KeyLineReport &report = line.report;
    takeLineFacts(facts, line);
    if (reading.listed.size() < KeyFileReading::listedLines) {
        reading.listed.push_back({report, line.view});
        if (LineList *fold = foldFor(reading.folded, line, facts, all))
            addLine(*fold, report.number);
    } else {
        ++reading.linesNotListed;
    }
    findLineMistakes(reading.lineFindings, line, facts);
    if (report.pastEnd || report.bindingIndex == keyNameCount) return;
    const std::size_t key = report.bindingIndex;
    KeyFileReading::NameForCode &names = reading.namesForCodes[key];
    if (report.outcome == KeyLineReport::Value::Number) {
        // A later setting line makes the earlier ones and their names harmless.
        reading.inForce[key] = {report, line.view};
        names = {};
        return;
    }
    std::string word;
    std::int32_t code = 0;
    if (!keyNameForCode(line, word, code)) return;
    addLine(names.lines, report.number);
    names.word = std::move(word);
    names.code = code;
}

// The findings that wait for the file's end: those of each key's line in
// force, and the key names after it; all of them in the order of their first
// line, as a player reads the file.
void findLateMistakes(KeyFileReading &reading) {
    Findings &findings = reading.lineFindings;
    std::vector<const KeptLine *> inForce;
    for (std::size_t key = 0; key < keyNameCount; ++key)
        if (reading.facts.keys[key].lastSet != 0) inForce.push_back(&reading.inForce[key]);
    std::sort(inForce.begin(), inForce.end(), [](const KeptLine *a, const KeptLine *b) {
        return a->report.number < b->report.number;
    });
    for (const KeptLine *line : inForce) findInForceMistakes(findings, seenLine(*line));
    // Runs of different keys never overlap: they merge in the order they begin.
    std::vector<LineList::Run> runs;
    std::uint64_t linesMore = 0;
    for (std::size_t key = 0; key < keyNameCount; ++key) {
        const KeyFileReading::NameForCode &names = reading.namesForCodes[key];
        if (names.lines.count == 0) continue;
        KeyDetail &detail = noteMistake(findings, Mistake::KeyNameForCode, 0, key);
        detail.text = names.word;
        detail.meant = names.code;
        runs.insert(runs.end(), names.lines.runs.begin(),
                    names.lines.runs.begin() + static_cast<std::ptrdiff_t>(names.lines.runCount));
        linesMore += names.lines.linesMore;
    }
    if (!runs.empty()) {
        std::sort(runs.begin(), runs.end(),
                  [](const LineList::Run &a, const LineList::Run &b) { return a.first < b.first; });
        LineList &lines = findingFor(findings, Mistake::KeyNameForCode).lines;
        for (const LineList::Run &run : runs)
            for (std::uint64_t line = run.first; line <= run.last; ++line) addLine(lines, line);
        lines.linesMore += linesMore;
        lines.count += linesMore;
    }
    std::stable_sort(findings.begin(), findings.end(), [](const Finding &a, const Finding &b) {
        const std::uint64_t first = a.lines.runs[0].first, second = b.lines.runs[0].first;
        return first != second ? first < second : a.mistake < b.mistake;
    });
}

} // namespace

Failure readKeyFileOnce(std::istream &in, bool all, KeyFileReading &reading) {
    KeyFileScan scan;
    LineView view;
    char buffer[4096];
    std::uint64_t chunkStart = 0; // the file offset of buffer[0]
    std::uint64_t viewed = 0;     // the view holds the open line's bytes up to here
    const auto addBytes = [&](std::uint64_t to) {
        if (viewed >= to) return;
        addLineBytes(view, buffer + (viewed - chunkStart), static_cast<std::size_t>(to - viewed));
        viewed = to;
    };
    auto onLine = [&](const KeyLineReport &report) {
        addBytes(std::max(report.end, viewed));
        takeLine(reading, {report, view}, all);
        clearLineView(view);
        viewed = report.end + lineEndSize(report.lineEnd);
    };
    observeKeyLines(scan, onLine);
    for (std::size_t got; (got = readKeyFileChunk(in, buffer, sizeof buffer)) != 0;) {
        chunkStart = scan.offset;
        takeFileBytes(reading.facts, buffer, got);
        scanKeyFileBytes(scan, reading.facts.bindings, buffer, got);
        // What is left of the chunk belongs to the line still open.
        addBytes(chunkStart + got);
    }
    // The read that failed set errno just now.
    if (in.bad()) return during(systemFailure(errno), Step::ReadKeyFile, "");
    finishKeyFile(scan, reading.facts.bindings);
    findLateMistakes(reading);
    return {};
}

const LineList *foldOf(const KeyFileReading &reading, const SeenLine &line, bool all) {
    return foldFor(reading.folded, line, reading.facts, all);
}
