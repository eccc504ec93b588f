#include "tools/keys_doctor/key_file_doctor.h"

#include "config/key_file.h"
#include "tools/exit_status/exit_status.h"
#include "tools/keys_doctor/binding_warnings.h"
#include "tools/keys_doctor/doctor_text.h"
#include "tools/keys_doctor/key_file_name.h"
#include "tools/keys_doctor/line_view.h"
#include "tools/keys_doctor/line_warnings.h"
#include "tools/keys_doctor/text_encoding.h"
#include "tools/keys_doctor/virtual_keys.h"
#include "tools/safe_write/file_kind.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>

namespace {

constexpr std::size_t shownValueLimit = 40;

enum class LineKind {
    Read,         // the reader read it and reported on it
    CtrlZAtStart, // a 0x1A byte before any other byte of the line ended the file
    PastEnd,      // after the 0x1A byte that ended the file: never read
};

struct LineEvent {
    LineKind kind;
    std::uint64_t number;
    // For Read lines, the reader's report; for PastEnd lines, what the
    // reader would have found in the line, for its names alone.
    const KeyLineReport *report;
    const LineView &view;
    std::uint64_t endLine; // for PastEnd lines: the line whose 0x1A ended the file
};

using LineHandler = std::function<void(const LineEvent &)>;

struct Walk {
    KeyBindings bindings;
    std::string start; // the file's first bytes, to tell its encoding
    bool readError = false;
    int readErrno = 0; // the system's reason for the read error
    // What the reader would have found after the 0x1A byte on the line it
    // cuts, for its names alone: that part of the line is never read either.
    std::optional<KeyLineReport> restOfCutLine;
    std::uint64_t cutLine = 0; // the line of the 0x1A byte that ended the file; 0: none
};

// The report with its offsets counted from the line's start, for the lines
// the plugin reads; the lines past a 0x1A byte are walked below.
void keepReport(void *context, const KeyLineReport &report) {
    if (report.pastEnd || (report.lineEnd == LineEnd::CtrlZ && report.end == report.begin)) return;
    KeyLineReport relative = report;
    for (std::uint64_t &at : relative.nameAt)
        if (at != notFound) at -= report.begin;
    relative.valueStart -= report.begin;
    relative.numberStart -= report.begin;
    relative.numberEnd -= report.begin;
    *static_cast<std::optional<KeyLineReport> *>(context) = relative;
}

// Feeds the file to the plugin's reader one byte at a time, so that each
// line's report arrives together with the doctor's view of the same line.
// Past a 0x1A byte the reader reads nothing more; the doctor still counts
// the lines that follow, to say that they are not read, and has a reader of
// their own find the names they hold.
Walk walkKeyFile(std::istream &in, const LineHandler &onLine) {
    Walk walk;
    std::optional<KeyLineReport> report;
    KeyFileScan scan;
    scan.observer = keepReport;
    scan.observerContext = &report;
    std::optional<KeyLineReport> pastEndReport;
    KeyFileScan pastEndScan;
    pastEndScan.observer = keepReport;
    pastEndScan.observerContext = &pastEndReport;
    KeyBindings pastEndBindings; // never used: those lines bind nothing
    LineView view;
    std::uint64_t endLine = 0;
    std::uint64_t number = 0;
    bool restOfEndLine = false;
    const auto pastEndLine = [&] {
        finishKeyFile(pastEndScan, pastEndBindings);
        onLine({LineKind::PastEnd, ++number, pastEndReport ? &*pastEndReport : nullptr, view,
                endLine});
        pastEndReport.reset();
        clearLineView(view);
    };
    char buffer[4096];
    for (;;) {
        const std::size_t got = readKeyFileChunk(in, buffer, sizeof buffer);
        if (got == 0) break;
        for (std::size_t i = 0; i < got; ++i) {
            const char byte = buffer[i];
            if (walk.start.size() < encodingSample) walk.start += byte;
            if (!scan.pastEnd) {
                if (byte != '\n' && byte != '\x1a') addLineByte(view, byte);
                scanKeyFileBytes(scan, walk.bindings, &byte, 1);
                const bool reported = report.has_value();
                if (reported) {
                    onLine({LineKind::Read, report->number, &*report, view, 0});
                    report.reset();
                    clearLineView(view);
                }
                if (scan.pastEnd) {
                    endLine = scan.lineNumber;
                    if (!reported)
                        onLine({LineKind::CtrlZAtStart, endLine, nullptr, view, endLine});
                    number = endLine;
                    walk.cutLine = endLine;
                    restOfEndLine = true;
                }
            } else if (restOfEndLine) {
                restOfEndLine = byte != '\n';
                const char seen = byte == '\x1a' ? '\0' : byte;
                if (restOfEndLine) scanKeyFileBytes(pastEndScan, pastEndBindings, &seen, 1);
                if (!restOfEndLine) {
                    finishKeyFile(pastEndScan, pastEndBindings);
                    walk.restOfCutLine = pastEndReport;
                    pastEndScan = KeyFileScan{};
                    pastEndScan.observer = keepReport;
                    pastEndScan.observerContext = &pastEndReport;
                    pastEndReport.reset();
                }
            } else if (byte != '\n') {
                addLineByte(view, byte);
                // A further 0x1A is one more byte of the line here, and a
                // NUL likewise ends no name and begins none.
                const char seen = byte == '\x1a' ? '\0' : byte;
                scanKeyFileBytes(pastEndScan, pastEndBindings, &seen, 1);
            } else {
                pastEndLine();
            }
        }
    }
    walk.readError = in.bad();
    walk.readErrno = walk.readError ? errno : 0;
    if (!scan.pastEnd) {
        finishKeyFile(scan, walk.bindings);
        if (report) onLine({LineKind::Read, report->number, &*report, view, 0});
    } else if (!restOfEndLine && view.length > 0) {
        pastEndLine();
    } else if (restOfEndLine) {
        finishKeyFile(pastEndScan, pastEndBindings);
        walk.restOfCutLine = pastEndReport;
    }
    return walk;
}

// The value text as the reader took it: after the line's first "=", or the
// whole line. `complete` is false when part of it lies past the held bytes.
std::string valueText(const KeyLineReport &report, const LineView &view, bool &complete) {
    if (!report.valueAfterEquals) {
        complete = lineComplete(view);
        return view.held;
    }
    complete = view.valueLength <= view.valueHeld.size();
    return view.valueHeld;
}

std::string quoted(const std::string &bytes, bool complete, std::size_t limit) {
    return "\"" + shownText(bytes, complete, limit) + "\"";
}

// Why a value text that the reader found no number in gives none.
std::string whyNoNumber(const KeyLineReport &report, const LineView &view, const std::string &value,
                        bool complete) {
    if (!report.valueAfterEquals)
        return "the line has no \"=\", so its value text is the whole line, and that does not "
               "begin with a number";
    if (report.outcome == KeyLineReport::Value::NoValueText) {
        // The CR of a CR LF line end, which text mode on Windows never shows.
        const bool empty =
            view.valueLength == 0 || (view.valueLength == 1 && view.valueHeld[0] == '\r');
        return empty ? "the value text after the \"=\" is empty"
                     : "the value text after the \"=\" holds only spaces";
    }
    return "the value text " + quoted(value, complete, shownValueLimit) +
           " does not begin with a number";
}

// Where the reader's number begins and ends in the value text as held.
std::size_t inValue(const KeyLineReport &report, std::uint64_t offset, const std::string &value) {
    return static_cast<std::size_t>(
        std::min<std::uint64_t>(offset - report.valueStart, value.size()));
}

// What follows the number, if anything other than spaces does.
std::string afterNumberNote(const KeyLineReport &report, const std::string &value, bool complete) {
    const std::size_t end = inValue(report, report.numberEnd, value);
    std::size_t rest = end;
    while (rest < value.size() && isValueSpace(static_cast<unsigned char>(value[rest]))) ++rest;
    if (rest == value.size()) return complete ? "" : "; the rest of the line is ignored";
    if (rest == end)
        return "; the number ends at the " + quoted(std::string(1, value[rest]), true, 4) +
               " and the rest is ignored";
    return "; the rest of the line after the number is ignored";
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// For a value such as 0x33, which the reader reads as 0: where its digits
// stop, and the decimal that was probably meant.
std::string zeroValueWarning(const KeyLineReport &report, const LineView &view) {
    bool complete = false;
    const std::string value = valueText(report, view, complete);
    const std::size_t numberStart = inValue(report, report.numberStart, value);
    const std::size_t at = inValue(report, report.numberEnd, value);
    if (at >= value.size() || isValueSpace(static_cast<unsigned char>(value[at]))) return {};
    const char *name = keyNames[report.bindingIndex].name;
    std::string text = "line " + std::to_string(report.number) + ": " + name +
                       " becomes 0, no key: " + "the number in " +
                       quoted(value.substr(numberStart), complete, shownValueLimit) +
                       " ends at the " + quoted(std::string(1, value[at]), true, 4) +
                       ". Key codes are decimal";
    if (value.compare(numberStart, 2, "0x") == 0 || value.compare(numberStart, 2, "0X") == 0) {
        unsigned long hex = 0;
        std::size_t digits = 0;
        for (std::size_t k = numberStart + 2; k < value.size() && digits < 8; ++k, ++digits) {
            const int nibble = hexDigitValue(value[k]);
            if (nibble < 0) break;
            hex = hex * 16 + static_cast<unsigned long>(nibble);
        }
        if (digits > 0)
            text += ": " + value.substr(numberStart, digits + 2) + " is " + std::to_string(hex);
    }
    return text + ".";
}

struct Facts {
    std::uint64_t lastSetter[keyNameCount] = {}; // 0: no line sets the key
};

void noteSetter(Facts &facts, const LineEvent &event) {
    if (event.kind != LineKind::Read) return;
    const KeyLineReport &report = *event.report;
    if (report.bindingIndex < keyNameCount && report.outcome == KeyLineReport::Value::Number)
        facts.lastSetter[report.bindingIndex] = report.number;
}

// The key names in the line, but `except`, as "A", "A and B", "A, B and C".
std::string namesInLine(const KeyLineReport &report, std::size_t except) {
    std::vector<const char *> names;
    for (std::size_t i = 0; i < keyNameCount; ++i)
        if (i != except && report.nameAt[i] != notFound) names.push_back(keyNames[i].name);
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

// A line that a person meant as a comment; the reader has no comment syntax.
bool looksLikeComment(const LineView &view) {
    const std::size_t first = view.held.find_first_not_of(" \t");
    return first != std::string::npos && (view.held[first] == ';' || view.held[first] == '#' ||
                                          view.held.compare(first, 2, "//") == 0);
}

// A CR inside the line: lone CRs (old Mac line ends) do not end a line.
bool holdsLoneCr(const LineView &view) {
    const std::size_t cr = view.held.find('\r');
    return cr != std::string::npos && cr + 1 < view.held.size();
}

std::string explainRead(const KeyLineReport &report, const LineView &view, const Facts &facts) {
    if (report.bindingIndex == keyNameCount) {
        if (view.length == 0) return "empty: no effect";
        if (view.wrongCase != keyNameCount && report.valueAfterEquals)
            return "no key name: " + quoted(view.wrongCaseText, true, 16) + " is not " +
                   quoted(keyNames[view.wrongCase].name, true, 16) +
                   " (key names are case-sensitive): no effect";
        return "no key name: no effect";
    }
    const std::string name = keyNames[report.bindingIndex].name;
    bool complete = false;
    const std::string value = valueText(report, view, complete);
    std::string text;
    switch (report.outcome) {
    case KeyLineReport::Value::Number:
        text = "sets " + name + " to " + keyCodeText(report.value);
        if (facts.lastSetter[report.bindingIndex] != report.number)
            text += ", but a later line overrides it (line " +
                    std::to_string(facts.lastSetter[report.bindingIndex]) + " sets " + name +
                    " last)";
        text += afterNumberNote(report, value, complete);
        if (!report.valueAfterEquals)
            text += "; the line has no \"=\", so the number is read from its start";
        break;
    case KeyLineReport::Value::NoValueText:
    case KeyLineReport::Value::NoDigit:
        text =
            "names " + name + ", but " + whyNoNumber(report, view, value, complete) + ": no effect";
        break;
    case KeyLineReport::Value::OutOfRange:
        text = "names " + name + ", but the number in " + quoted(value, complete, shownValueLimit) +
               " is outside -2147483648 to 2147483647: no effect";
        break;
    }
    if (const std::string others = namesInLine(report, report.bindingIndex); !others.empty())
        text += "; the line also names " + others + ", but " + name +
                " comes first in the reader's order";
    if (looksLikeComment(view))
        text += "; the reader has no comments: a key name counts anywhere in a line";
    if (holdsLoneCr(view)) text += "; a CR without a line feed does not end a line";
    if (keyNames[report.bindingIndex].role == KeyRole::UnusedShift)
        text += "; " + name + " is read but does nothing: gears are selected directly";
    return text;
}

std::string explainLine(const LineEvent &event, const Facts &facts) {
    switch (event.kind) {
    case LineKind::Read:
        return explainRead(*event.report, event.view, facts) +
               ((event.report->lineEnd == LineEnd::CtrlZ)
                    ? "; a 0x1A byte ends this line and the file"
                    : "");
    case LineKind::CtrlZAtStart:
        return "a 0x1A byte at its start ends the file: nothing after it is read";
    case LineKind::PastEnd: break;
    }
    std::string text =
        "not read: the 0x1A byte on line " + std::to_string(event.endLine) + " ended the file";
    if (event.report == nullptr) return text;
    if (const std::string names = namesInLine(*event.report, keyNameCount); !names.empty())
        text += " (this line names " + names + ")";
    return text;
}

std::string shownLine(const LineEvent &event, std::size_t limit) {
    if (event.kind == LineKind::CtrlZAtStart) return "\\x1A";
    if (event.view.length == 0) return "(empty)";
    return shownText(event.view.held, lineComplete(event.view), limit);
}

// One line and what the reader did with it: on one output line when that
// fits the width, else the explanation wrapped below the line.
void printLine(std::ostream &out, const LineEvent &event, const std::string &explanation) {
    const std::string head = "line " + std::to_string(event.number) + ": ";
    const std::string shown = shownLine(event, outputWidth - head.size() - 3);
    if (head.size() + shown.size() + 6 + explanation.size() <= outputWidth)
        out << head << shown << "  ->  " << explanation << "\n";
    else
        out << head << shown << "\n" << wrapped("  ->  ", explanation, "      ");
}

// A line that names no key and does nothing, nothing worth a line of its own.
bool foldable(const LineEvent &event) {
    if (event.kind == LineKind::PastEnd)
        return event.report == nullptr || namesInLine(*event.report, keyNameCount).empty();
    // A name in the wrong case is worth its line, when it stands before an "=".
    return event.kind == LineKind::Read && event.report->bindingIndex == keyNameCount &&
           (event.view.wrongCase == keyNameCount || !event.report->valueAfterEquals) &&
           !(event.report->lineEnd == LineEnd::CtrlZ);
}

void printBindings(std::ostream &out, const KeyBindings &bindings, const Facts &facts) {
    out << "\nBindings, as the plugin reads them:\n";
    for (std::size_t i = 0; i < keyNameCount; ++i) {
        const KeyDefinition &key = keyNames[i];
        std::string setting = std::string(key.name) + "=" + std::to_string(bindings.*key.field);
        setting.resize(std::max<std::size_t>(setting.size() + 1, 16), ' ');
        out << "  " << setting << virtualKeyName(bindings.*key.field);
        out << (facts.lastSetter[i] != 0 ? ", from line " + std::to_string(facts.lastSetter[i])
                                         : ", no line sets it");
        if (key.role == KeyRole::UnusedShift) out << "; read but unused";
        out << "\n";
    }
}

} // namespace

int verdictStatus(const KeyFileVerdict &verdict) {
    return verdict.clutchAndGearsBound && verdict.warnings == 0 ? 0 : 1;
}

namespace {

bool explain(std::istream &in, std::ostream &out, const std::string &heading, bool showLines,
             const DoctorOptions &options, KeyFileVerdict &verdict, std::string &error) {
    in.seekg(0);
    if (!in) {
        error = "cannot read it from its start twice (give a file, not a pipe)";
        return false;
    }
    Facts facts;
    const Walk first =
        walkKeyFile(in, [&facts](const LineEvent &event) { noteSetter(facts, event); });
    if (first.readError) {
        error = systemReason(first.readErrno);
        return false;
    }
    in.clear();
    in.seekg(0);
    if (!in) {
        error = "cannot read it from its start twice (give a file, not a pipe)";
        return false;
    }
    out << heading;

    std::vector<std::string> warnings;
    if (!options.fileName.empty() && !isKeyFileName(options.fileName))
        warnings.push_back(misnamedAdvice(options.fileName));
    const bool utf16 = looksLikeUtf16(first.start);
    if (utf16)
        warnings.push_back(
            "the file looks like UTF-16 (a NUL byte beside every letter): the plugin "
            "reads bytes, so no key name can match. Save it as ANSI or UTF-8.");
    std::vector<std::uint64_t> noEffect, pastEnd, pastEndNamed;
    KeyLineReport pastEndNames; // every name in the lines never read
    std::uint64_t endLine = 0;
    bool anyKeyLine = false;
    std::vector<std::string> lineWarningTexts;
    const Walk second = walkKeyFile(in, [&](const LineEvent &event) {
        const bool fold = !options.all && foldable(event);
        if (fold) (event.kind == LineKind::PastEnd ? pastEnd : noEffect).push_back(event.number);
        if (showLines && !fold) printLine(out, event, explainLine(event, facts));
        if (event.kind == LineKind::PastEnd) {
            endLine = event.endLine;
            if (event.report == nullptr) return;
            if (namesInLine(*event.report, keyNameCount).empty()) return;
            pastEndNamed.push_back(event.number);
            for (std::size_t i = 0; i < keyNameCount; ++i)
                if (event.report->nameAt[i] != notFound) pastEndNames.nameAt[i] = 0;
            return;
        }
        if (event.kind != LineKind::Read) return;
        const KeyLineReport &report = *event.report;
        if (report.bindingIndex < keyNameCount) anyKeyLine = true;
        if (report.bindingIndex < keyNameCount && report.outcome == KeyLineReport::Value::Number &&
            looksLikeComment(event.view))
            lineWarningTexts.push_back(
                "line " + std::to_string(report.number) + " looks like a comment, but it sets " +
                keyNames[report.bindingIndex].name + " to " + std::to_string(report.value) +
                ": the reader has no comments, so keep key names out of them.");
        if (report.bindingIndex < keyNameCount &&
            keyNames[report.bindingIndex].role != KeyRole::UnusedShift &&
            report.outcome == KeyLineReport::Value::Number && report.value == 0 &&
            facts.lastSetter[report.bindingIndex] == report.number)
            if (std::string text = zeroValueWarning(report, event.view); !text.empty())
                lineWarningTexts.push_back(text);
        const std::uint64_t lastSetter =
            report.bindingIndex < keyNameCount ? facts.lastSetter[report.bindingIndex] : 0;
        for (std::string &text : lineWarnings(report, event.view, lastSetter))
            lineWarningTexts.push_back(std::move(text));
    });
    if (second.readError) {
        error = systemReason(second.readErrno);
        return false;
    }
    if (showLines && !noEffect.empty())
        out << wrapped((noEffect.size() == 1 ? "line " : "lines ") + lineRanges(noEffect) + ": ",
                       "no key name, no effect", "    ");
    if (showLines && !pastEnd.empty())
        out << wrapped((pastEnd.size() == 1 ? "line " : "lines ") + lineRanges(pastEnd) + ": ",
                       "after the 0x1A byte on line " + std::to_string(endLine) + ", not read",
                       "    ");
    if (!anyKeyLine && !utf16)
        warnings.push_back(first.start.empty()
                               ? "the file is empty, so it binds no key. korvane-keys bind "
                                 "makes the key lines as you press the keys."
                               : "no line of the file names a key (UpShift, DownShift, Clutch, "
                                 "FirstGear, SecondGear, ThirdGear, FourthGear, in that case), so "
                                 "it binds nothing. korvane-keys bind makes the key lines as you "
                                 "press the keys.");
    for (std::string &text : lineWarningTexts) warnings.push_back(std::move(text));
    if (second.restOfCutLine && !namesInLine(*second.restOfCutLine, keyNameCount).empty()) {
        pastEndNamed.insert(pastEndNamed.begin(), second.cutLine);
        for (std::size_t i = 0; i < keyNameCount; ++i)
            if (second.restOfCutLine->nameAt[i] != notFound) pastEndNames.nameAt[i] = 0;
    }
    if (!pastEndNamed.empty()) {
        const bool one = pastEndNamed.size() == 1;
        warnings.push_back((one ? "line " : "lines ") + lineRanges(pastEndNamed) +
                           (one ? " names " : " name ") + namesInLine(pastEndNames, keyNameCount) +
                           ", but the reader never reaches " + (one ? "it" : "them") +
                           ": the 0x1A byte on line " + std::to_string(second.cutLine) +
                           " ends the file. Delete that byte (an editor may show it as a box or "
                           "as SUB).");
    }

    verdict.bindings = second.bindings;
    verdict.clutchAndGearsBound = clutchAndGearsBound(second.bindings);
    // A file that names no key has said so once: no five "unbound" warnings more.
    for (std::string &text : bindingWarnings(second.bindings))
        if (anyKeyLine || utf16 || text.find(" is unbound") == std::string::npos)
            warnings.push_back(std::move(text));
    verdict.warnings = warnings.size();

    printBindings(out, second.bindings, facts);
    out << "\n";
    for (const std::string &text : warnings) out << wrapped("warning: ", text, "  ");
    if (verdictStatus(verdict) == 0)
        out << "OK: the clutch and all four gears are bound, and nothing needs fixing.\n";
    else
        out << "Not OK: " << warnings.size() << (warnings.size() == 1 ? " warning" : " warnings")
            << " above.\n";
    return true;
}

} // namespace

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
            status = reportUnusableFile(program, "open key file", path, systemReason(errno));
            continue;
        }
        const std::string heading =
            wrapped("Key file ", path + ", line by line as the plugin reads it:", "  ");
        KeyFileVerdict verdict;
        std::string error;
        DoctorOptions options;
        options.all = all;
        options.fileName = fileNameOf(path);
        if (!explainKeyFile(file, std::cout, heading, verdict, error, options)) {
            status = reportUnusableFile(program, "read key file", path, error);
            continue;
        }
        if (verdictStatus(verdict) != 0) status = exitUnusableFile;
    }
    std::cout.flush();
    return status;
}
