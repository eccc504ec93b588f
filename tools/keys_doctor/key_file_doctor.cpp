#include "tools/keys_doctor/key_file_doctor.h"

#include "config/key_file.h"
#include "tools/console/console_text.h"
#include "tools/exit_status/exit_status.h"
#include "tools/key_file/key_file_name.h"
#include "tools/key_file/text_encoding.h"
#include "tools/key_file/virtual_keys.h"
#include "tools/keys_doctor/binding_warnings.h"
#include "tools/keys_doctor/finding_text.h"
#include "tools/keys_doctor/game_folder_note.h"
#include "tools/keys_doctor/key_file_facts.h"
#include "tools/keys_doctor/line_explanation.h"
#include "tools/keys_doctor/line_warnings.h"
#include "tools/keys_doctor/mend_plan.h"
#include "tools/safe_write/file_kind.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <utility>

namespace {

using OnLine = std::function<void(const SeenLine &)>;
using OnByte = std::function<void(char)>;

// Reads the whole file through the plugin's reader from its start, a byte
// at a time, so that each line's report comes with the doctor's view of the
// same bytes; the lines past a 0x1A byte come too. False, with `error`, when
// the file cannot be read (again) from its start.
bool walkKeyFile(std::istream &in, KeyBindings &bindings, const OnByte &onByte,
                 const OnLine &onLine, std::string &error) {
    in.clear();
    in.seekg(0);
    if (!in) {
        error = "cannot read it from its start twice (give a file, not a pipe)";
        return false;
    }
    LineView view;
    auto reported = [&](const KeyLineReport &report) {
        onLine({report, view});
        clearLineView(view);
    };
    KeyFileScan scan;
    observeKeyLines(scan, reported);
    char buffer[4096];
    // The reason of a write that failed before (the report to a full disk)
    // stays for the caller that says it.
    const int earlier = errno;
    errno = 0;
    for (std::size_t got; (got = readKeyFileChunk(in, buffer, sizeof buffer)) != 0;) {
        for (std::size_t i = 0; i < got; ++i) {
            onByte(buffer[i]);
            addLineByte(view, buffer[i]);
            scanKeyFileBytes(scan, bindings, buffer + i, 1);
        }
    }
    if (in.bad()) {
        error = systemReason(errno);
        return false;
    }
    if (errno == 0) errno = earlier;
    finishKeyFile(scan, bindings);
    return true;
}

// The output point: a paragraph wrapped to the width, its later lines
// indented by `indent`.
void say(std::ostream &out, const std::string &text, std::size_t indent, std::size_t columns) {
    out << wrappedText(text, columns, indent);
}

std::string shownLine(const SeenLine &line, std::size_t width) {
    const KeyLineReport &report = line.report;
    if (report.lineEnd == LineEnd::CtrlZ && report.begin == report.end) return "\\x1A";
    if (report.begin == report.end) return "(empty)";
    bool complete = false;
    const std::string bytes = lineBytes(line, complete);
    return shortenedText(escapedText(bytes) + (complete ? "" : "..."), width);
}

// One line and what the reader did with it: on one output line when that
// fits the width, else the explanation below the line.
void printLine(std::ostream &out, const SeenLine &line, const FileFacts &facts,
               std::size_t columns) {
    const std::string head = "line " + std::to_string(line.report.number) + ": ";
    const std::string shown = shownLine(line, columns > head.size() ? columns - head.size() : 1);
    const std::string explanation = explainLine(line, facts);
    if (textColumns(head + shown + "  ->  " + explanation) <= columns) {
        out << head << shown << "  ->  " << explanation << "\n";
        return;
    }
    out << head << shown << "\n";
    say(out, "  ->  " + explanation, 6, columns);
}

// The lines that change nothing, found in the first reading so that the
// second says them once, where the first of them stands.
struct FoldedLines {
    LineList noEffect, notRead;
};

// The list a line that changes nothing joins; null for a line said on its
// own. The bytes after the 0x1A byte on its own line are said with that line.
template <typename Folded>
auto *foldOf(Folded &folded, const SeenLine &line, const FileFacts &facts,
             const DoctorOptions &options) {
    using List = decltype(&folded.noEffect);
    if (restOfCutLine(line, facts) || options.all || !foldable(line)) return List{nullptr};
    return line.report.pastEnd ? &folded.notRead : &folded.noEffect;
}

void printFold(std::ostream &out, const FoldedLines &folded, const LineList &lines,
               const FileFacts &facts, std::size_t columns) {
    if (&lines == &folded.noEffect)
        say(out, linesText(lines) + ": no key name, no effect", 4, columns);
    else
        say(out,
            linesText(lines) + ": after the 0x1A byte on line " + std::to_string(facts.ctrlZLine) +
                ", not read",
            4, columns);
}

// What the second reading keeps besides what it prints.
struct Listing {
    Findings findings;
    FoldedLines folded; // from the first reading
};

// Prints each line, or the fold it belongs to at the fold's first line, and
// finds the mistakes lines make.
void listLine(std::ostream &out, Listing &listing, const SeenLine &line, const FileFacts &facts,
              const DoctorOptions &options, bool showLines) {
    if (!looksLikeUtf16(facts.start)) findLineMistakes(listing.findings, line, facts);
    if (!showLines || restOfCutLine(line, facts)) return;
    const LineList *fold = foldOf(std::as_const(listing.folded), line, facts, options);
    if (fold == nullptr)
        printLine(out, line, facts, options.columns);
    else if (fold->runs[0].first == line.report.number)
        printFold(out, listing.folded, *fold, facts, options.columns);
}

} // namespace

namespace {

// What a line that tried to set a key gave it, as "Shift, a key's name;
// Shift is 16".
std::string triedText(const TriedLine &tried) {
    const std::string value = escapedText(tried.value) + (tried.complete ? "" : "...");
    std::int32_t code = 0;
    if (tried.value.empty()) return "an empty value";
    if (tried.complete && keyCodeFromText(tried.value, code) == KeyText::Key)
        return value + ", a key's name; " + value + " is " + std::to_string(code);
    if (tried.outcome == KeyLineReport::Value::OutOfRange)
        return value + ", outside -2147483648 to 2147483647";
    return "\"" + value + "\", not a number";
}

std::string bindingSource(const KeyLineFacts &key) {
    std::string text = key.lastSet != 0 ? ", from line " + std::to_string(key.lastSet) : "";
    if (key.lastTried.line > key.lastSet)
        text += (key.lastSet != 0 ? "; line " : ", line ") + std::to_string(key.lastTried.line) +
                " tried " + triedText(key.lastTried);
    return text.empty() ? ", no line sets it" : text;
}

// The seven keys as the plugin reads them; the two it reads but never uses
// only when a line names them, or with --all.
void printBindings(std::ostream &out, const FileFacts &facts, const DoctorOptions &options) {
    out << "\nBindings, as the plugin reads them:\n";
    for (std::size_t i = 0; i < keyNameCount; ++i) {
        const KeyDefinition &key = keyNames[i];
        const KeyLineFacts &lines = facts.keys[i];
        const bool named = lines.lastSet != 0 || lines.lastTried.line != 0;
        if (!usedByGearbox(key) && !named && !options.all) continue;
        const std::int32_t code = facts.bindings.*key.field;
        std::string setting = std::string(key.name) + "=" + std::to_string(code);
        setting.resize(std::max<std::size_t>(setting.size() + 1, 16), ' ');
        // In a UTF-16 file no line can set a key, which its warning says once.
        std::string text = "  " + setting + virtualKeyName(code) +
                           (looksLikeUtf16(facts.start) ? "" : bindingSource(lines));
        if (!usedByGearbox(key)) text += "; read but unused";
        say(out, text, 18, options.columns);
    }
}

// The file's findings, then the lines' in the order of their first line,
// then the bindings'. A UTF-16 file is said to be so, and nothing more.
Findings allFindings(const FileFacts &facts, const Findings &lineFindings,
                     const DoctorOptions &options) {
    Findings findings;
    if (!options.path.empty() && !isKeyFileName(fileNameOf(options.path)))
        findingFor(findings, Mistake::MisnamedFile).fileName = fileNameOf(options.path);
    if (looksLikeUtf16(facts.start)) {
        findingFor(findings, Mistake::Utf16);
        return findings;
    }
    findings.insert(findings.end(), lineFindings.begin(), lineFindings.end());
    findBindingMistakes(findings, facts);
    return findings;
}

void printVerdict(std::ostream &out, const Findings &findings, const MendPlan &plan,
                  const DoctorOptions &options, KeyFileVerdict &verdict) {
    out << "\n";
    for (const Finding &finding : findings)
        say(out, "warning: " + findingText(finding), 2, options.columns);
    // A file of the right name that is not where the game is: where the plugin looks.
    if (!options.path.empty() && isKeyFileName(fileNameOf(options.path)))
        if (const std::string note = gameFolderNote(options.path); !note.empty())
            say(out, "note: " + note, 2, options.columns);
    verdict.warnings = findings.size();
    if (verdictStatus(verdict) == 0)
        out << "OK: the clutch and all four gears are bound, and nothing needs fixing.\n";
    else
        out << "Not OK: " << findings.size() << (findings.size() == 1 ? " warning" : " warnings")
            << " above.\n";
    out << mendBlock(plan, options.path.empty() ? keyFileName : options.path, options.columns);
}

// Reads the file twice: once for the facts, once to list its lines (on
// `out`, when `showLines`) and find their mistakes; then the findings.
bool diagnose(std::istream &in, std::ostream &out, const std::string &heading, bool showLines,
              const DoctorOptions &options, FileFacts &facts, Findings &findings,
              std::string &error) {
    Listing listing;
    const auto takeLine = [&](const SeenLine &line) {
        takeLineFacts(facts, line);
        if (LineList *fold = foldOf(listing.folded, line, facts, options))
            addLine(*fold, line.report.number);
    };
    if (!walkKeyFile(
            in, facts.bindings, [&](char byte) { takeFileByte(facts, byte); }, takeLine, error))
        return false;
    // A UTF-16 file reads as no key name on every line: its one warning says why.
    showLines = showLines && !looksLikeUtf16(facts.start);
    out << heading;
    KeyBindings again;
    if (!walkKeyFile(
            in, again, [](char) {},
            [&](const SeenLine &line) { listLine(out, listing, line, facts, options, showLines); },
            error))
        return false;
    findings = allFindings(facts, listing.findings, options);
    return true;
}

bool explain(std::istream &in, std::ostream &out, const std::string &heading, bool showLines,
             const DoctorOptions &options, KeyFileVerdict &verdict, std::string &error) {
    FileFacts facts;
    Findings findings;
    if (!diagnose(in, out, heading, showLines, options, facts, findings, error)) return false;
    verdict.bindings = facts.bindings;
    verdict.clutchAndGearsBound = clutchAndGearsBound(facts.bindings);
    // Notes after the numbers are worth a word only where something is wrong.
    const bool ok = verdict.clutchAndGearsBound && findings.empty();
    if (showLines && !ok && facts.noteAfterNumber.count > 0 && !looksLikeUtf16(facts.start))
        say(out,
            "The text after the number is ignored on " + linesText(facts.noteAfterNumber) + ".", 4,
            options.columns);
    printBindings(out, facts, options);
    printVerdict(out, findings, planMending(findings, facts), options, verdict);
    return true;
}

} // namespace

bool findKeyFileMistakes(std::istream &in, const DoctorOptions &options, Findings &findings,
                         std::string &error) {
    std::ostringstream unused;
    FileFacts facts;
    return diagnose(in, unused, "", false, options, facts, findings, error);
}

int verdictStatus(const KeyFileVerdict &verdict) {
    return verdict.clutchAndGearsBound && verdict.warnings == 0 ? 0 : 1;
}

bool explainKeyFile(std::istream &in, std::ostream &out, const std::string &heading,
                    KeyFileVerdict &verdict, std::string &error, const DoctorOptions &options) {
    return explain(in, out, heading, true, options, verdict, error);
}

bool summarizeKeyFile(std::istream &in, std::ostream &out, KeyFileVerdict &verdict,
                      std::string &error, const DoctorOptions &options) {
    return explain(in, out, "", false, options, verdict, error);
}

int explainKeyFiles(const std::vector<std::string> &paths, const char *program, bool all) {
    int status = exitDone;
    DoctorOptions options;
    options.all = all;
    options.columns = outputColumns(stdout);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string &path = paths[i];
        if (i > 0) std::cout << "\n";
        // Looked at before it is opened: a FIFO or a device is never waited on or read.
        std::string kindReason;
        const std::filesystem::path name = std::filesystem::u8path(path);
        const FileKind kind = fileKind(name, kindReason);
        if (kind == FileKind::Folder || kind == FileKind::Other) {
            status = reportUnusableFile(program, "read key file", path, notAFileReason(kind));
            continue;
        }
        errno = 0;
        std::ifstream file(name, std::ios::in | std::ios::binary);
        if (!file.is_open()) {
            const int reason = errno;
            status = reportUnusableFile(program, "open key file", path,
                                        systemReason(reason) +
                                            (reason == ENOENT ? misnamedNeighbourNote(path) : ""));
            continue;
        }
        std::ostringstream heading;
        say(heading, "Key file " + shownPath(path) + ", line by line as the plugin reads it:", 2,
            options.columns);
        KeyFileVerdict verdict;
        std::string error;
        options.path = path;
        if (!explainKeyFile(file, std::cout, heading.str(), verdict, error, options)) {
            status = reportUnusableFile(program, "read key file", path, error);
            continue;
        }
        if (verdictStatus(verdict) != 0) status = exitUnusableFile;
    }
    std::cout.flush();
    return status;
}
