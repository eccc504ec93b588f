#include "tools/doctor/key_file_doctor.h"

#include "config/key_file.h"
#include "tools/console/console_text.h"
#include "tools/doctor/finding_text.h"
#include "tools/doctor/findings.h"
#include "tools/doctor/key_file_facts.h"
#include "tools/doctor/key_file_reading.h"
#include "tools/doctor/mend_plan.h"
#include "tools/doctor/platform_notes.h"
#include "tools/failure/failure.h"
#include "tools/failure/system_reason.h"
#include "tools/file_kind/file_kind.h"
#include "tools/key_file/key_file_name.h"
#include "tools/key_file/text_encoding.h"
#include "tools/key_file/virtual_keys.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

namespace {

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

void printFold(std::ostream &out, const KeyFileReading &reading, const LineList &lines,
               std::size_t columns) {
    if (&lines == &reading.folded.noEffect)
        say(out, linesText(lines) + ": no key name, no effect", 4, columns);
    else
        say(out,
            linesText(lines) + ": after the 0x1A byte on line " +
                std::to_string(reading.facts.ctrlZLine) + ", not read",
            4, columns);
}

// The first lines, each on its own or in the fold it belongs to at the
// fold's first line; then how many more there are.
void printListing(std::ostream &out, const KeyFileReading &reading, const DoctorOptions &options) {
    for (const KeptLine &kept : reading.listed) {
        const SeenLine line = seenLine(kept);
        if (restOfCutLine(line, reading.facts)) continue;
        const LineList *fold = foldOf(reading, line, options.all);
        if (fold == nullptr)
            printLine(out, line, reading.facts, options.columns);
        else if (fold->runs[0].first == line.report.number)
            printFold(out, reading, *fold, options.columns);
    }
    if (reading.linesNotListed > 0)
        say(out,
            "... and " + std::to_string(reading.linesNotListed) +
                " more lines, not listed: the bindings below name the lines that set the keys.",
            4, options.columns);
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
    out << mendBlock(plan, options.path.empty() ? keyFileName : options.path, options.columns,
                     options.command);
}

// The file's failure, named by its path.
Failure readNamed(std::istream &in, const DoctorOptions &options, KeyFileReading &reading) {
    Failure failure = readKeyFileOnce(in, options.all, reading);
    failure.path = options.path;
    return failure;
}

Failure explain(std::istream &in, std::ostream &out, const std::string &heading, bool showLines,
                const DoctorOptions &options, KeyFileVerdict &verdict) {
    KeyFileReading reading;
    if (Failure failure = readNamed(in, options, reading)) return failure;
    const FileFacts &facts = reading.facts;
    Findings findings = allFindings(facts, reading.lineFindings, options);
    const MendPlan plan = planMending(findings, facts);
    markRefusedAdvice(findings, plan, facts);
    verdict.bindings = facts.bindings;
    verdict.clutchAndGearsBound = clutchAndGearsBound(facts.bindings);
    out << heading;
    // A UTF-16 file reads as no key name on every line: its one warning says why.
    if (showLines && !looksLikeUtf16(facts.start)) {
        printListing(out, reading, options);
        // Notes after the numbers are worth a word only where something is wrong.
        const bool ok = verdict.clutchAndGearsBound && findings.empty();
        if (!ok && facts.noteAfterNumber.count > 0)
            say(out,
                "The text after the number is ignored on " + linesText(facts.noteAfterNumber) + ".",
                4, options.columns);
    }
    printBindings(out, facts, options);
    printVerdict(out, findings, plan, options, verdict);
    return {};
}

} // namespace

Failure findKeyFileMistakes(std::istream &in, const DoctorOptions &options, Findings &findings) {
    KeyFileReading reading;
    Failure failure = readNamed(in, options, reading);
    if (!failure) findings = allFindings(reading.facts, reading.lineFindings, options);
    return failure;
}

int verdictStatus(const KeyFileVerdict &verdict) {
    return verdict.clutchAndGearsBound && verdict.warnings == 0 ? 0 : 1;
}

Failure explainKeyFile(std::istream &in, std::ostream &out, const std::string &heading,
                       KeyFileVerdict &verdict, const DoctorOptions &options) {
    return explain(in, out, heading, true, options, verdict);
}

Failure summarizeKeyFile(std::istream &in, std::ostream &out, KeyFileVerdict &verdict,
                         const DoctorOptions &options) {
    return explain(in, out, "", false, options, verdict);
}

int explainKeyFiles(const std::vector<std::string> &paths, const char *program, bool all,
                    const ToolCommand &command) {
    int status = exitDone;
    DoctorOptions options;
    options.all = all;
    options.command = command;
    options.columns = outputColumns(stdout);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string &path = paths[i];
        if (i > 0) std::cout << "\n";
        // Looked at before it is opened: a FIFO or a device is never waited on or read.
        const std::filesystem::path name = std::filesystem::u8path(path);
        const PathKind kind = fileKind(name);
        if (kind.kind == FileKind::Folder || kind.kind == FileKind::Other) {
            status = reportFailure(program, during(notAFile(kind), Step::ReadKeyFile, path));
            continue;
        }
        errno = 0;
        std::ifstream file(name, std::ios::in | std::ios::binary);
        if (!file.is_open()) {
            const int error = errno;
            const Failure failure =
                error == ENOENT ? missingKeyFile(path, error) : openFailure(name, error);
            status = reportFailure(program, during(failure, Step::OpenKeyFile, path));
            continue;
        }
        std::ostringstream heading;
        say(heading, "Key file " + shownPath(path) + ", line by line as the plugin reads it:", 2,
            options.columns);
        KeyFileVerdict verdict;
        options.path = path;
        if (const Failure failure =
                explainKeyFile(file, std::cout, heading.str(), verdict, options)) {
            status = reportFailure(program, failure);
            continue;
        }
        if (verdictStatus(verdict) != 0) status = exitUnusableFile;
    }
    std::cout.flush();
    return status;
}
