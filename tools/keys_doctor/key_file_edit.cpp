#include "tools/keys_doctor/key_file_edit.h"

#include "config/key_file.h"

#include <algorithm>
#include <sstream>

namespace {

// One line as the reader saw it, and where its bytes lie in the file.
struct SeenLine {
    KeyLineReport report;
    std::size_t start = 0; // its first byte
    std::size_t end = 0;   // past its last byte, before a CR LF or LF line end
    bool comment = false;  // begins with ";" or "#": a note, never rewritten for a key
};

struct Seen {
    std::vector<SeenLine> lines;
    KeyBindings bindings;
};

void keepReport(void *context, const KeyLineReport &report) {
    if (!report.pastEnd) static_cast<std::vector<SeenLine> *>(context)->push_back({report, 0, 0});
}

// The reader's reports, each given the place of its line: the reader ends a
// line at each LF and the file at the first 0x1A byte.
Seen readLines(const std::string &content) {
    Seen seen;
    KeyFileScan scan;
    scan.observer = keepReport;
    scan.observerContext = &seen.lines;
    scanKeyFileBytes(scan, seen.bindings, content.data(), content.size());
    finishKeyFile(scan, seen.bindings);
    const std::size_t stop = std::min(content.find('\x1a'), content.size());
    std::size_t start = 0;
    for (SeenLine &line : seen.lines) {
        const std::size_t lf = content.find('\n', start);
        std::size_t end = std::min(lf, stop);
        line.start = start;
        if (end == lf && end > start && content[end - 1] == '\r') --end;
        line.end = end;
        const std::size_t first = content.find_first_not_of(" \t", start);
        line.comment = first < end && (content[first] == ';' || content[first] == '#');
        start = lf == std::string::npos ? content.size() : lf + 1;
    }
    return seen;
}

KeyBindings readBindings(const std::string &content) {
    std::istringstream in(content);
    KeyBindings bindings;
    readKeyBindings(in, bindings);
    return bindings;
}

// The line the reader takes for the key: the last that sets it; failing that
// the last that tries to (a name and an "=", as in "Clutch = Shift").
const SeenLine *lineFor(const Seen &seen, std::size_t name) {
    const SeenLine *tries = nullptr;
    for (auto line = seen.lines.rbegin(); line != seen.lines.rend(); ++line) {
        if (line->report.bindingIndex != name) continue;
        if (line->report.outcome == KeyLineReport::Value::Number) return &*line;
        if (tries == nullptr && line->report.valueAfterEquals && !line->comment) tries = &*line;
    }
    return tries;
}

std::string keyLine(const KeyEdit &edit) {
    return std::string(keyNames[edit.name].name) + "=" + std::to_string(edit.code);
}

std::uint64_t lineNumberAt(const std::string &content, std::size_t offset) {
    return 1 + static_cast<std::uint64_t>(
                   std::count(content.begin(), content.begin() + static_cast<long>(offset), '\n'));
}

struct Splice {
    std::size_t start, end;
    std::string text;
    std::size_t name; // the key whose line starts the text
};

} // namespace

KeyFileEdit planKeyFileEdit(const std::string &content, bool newFile,
                            const std::vector<KeyEdit> &edits) {
    KeyFileEdit plan;
    const Seen seen = readLines(content);
    plan.before = seen.bindings;

    const std::size_t firstLf = content.find('\n');
    const std::string lineEnd =
        firstLf == std::string::npos || (firstLf > 0 && content[firstLf - 1] == '\r') ? "\r\n"
                                                                                      : "\n";
    // Where added lines go: at the end, or before the line whose 0x1A ends the file.
    std::size_t addAt = content.size();
    std::string added;
    if (const std::size_t ctrlZ = content.find('\x1a'); ctrlZ != std::string::npos) {
        const std::size_t lf = content.rfind('\n', ctrlZ);
        addAt = lf == std::string::npos ? 0 : lf + 1;
    } else if (!content.empty() && content.back() != '\n') {
        added = lineEnd; // the last line gets the line end it lacked
    }
    if (newFile) added += "[Keys]" + lineEnd;

    std::vector<KeyEdit> sorted = edits;
    std::sort(sorted.begin(), sorted.end(),
              [](const KeyEdit &a, const KeyEdit &b) { return a.name < b.name; });
    std::vector<Splice> splices;
    std::vector<std::size_t> addedNames;
    for (const KeyEdit &edit : sorted) {
        if (const SeenLine *line = lineFor(seen, edit.name)) {
            std::size_t start = line->start;
            // A UTF-8 byte-order mark belongs to the file, not to its first line.
            if (start == 0 && content.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
            splices.push_back({start, line->end, keyLine(edit), edit.name});
        } else {
            added += keyLine(edit) + lineEnd;
            addedNames.push_back(edit.name);
        }
    }
    if (!addedNames.empty() || newFile) splices.push_back({addAt, addAt, added, keyNameCount});
    // Added lines first where they share a place with a rewritten one.
    std::sort(splices.begin(), splices.end(), [](const Splice &a, const Splice &b) {
        return a.start != b.start ? a.start < b.start : a.end < b.end;
    });

    std::size_t at = 0;
    for (const Splice &splice : splices) {
        plan.content.append(content, at, splice.start - at);
        if (splice.name < keyNameCount) {
            plan.changes.push_back(
                {splice.name, lineNumberAt(plan.content, plan.content.size()), false});
        } else {
            std::uint64_t line = lineNumberAt(plan.content, plan.content.size());
            // The line end the last line lacked, and a new file's heading, come first.
            const std::size_t skip =
                static_cast<std::size_t>(std::count(added.begin(), added.end(), '\n') -
                                         static_cast<long>(addedNames.size()));
            line += skip;
            for (const std::size_t name : addedNames) plan.changes.push_back({name, line++, true});
        }
        plan.content += splice.text;
        at = splice.end;
    }
    plan.content.append(content, at, std::string::npos);
    std::sort(
        plan.changes.begin(), plan.changes.end(),
        [](const KeyFileEdit::Change &a, const KeyFileEdit::Change &b) { return a.name < b.name; });

    plan.after = readBindings(plan.content);
    KeyBindings expected = plan.before;
    for (const KeyEdit &edit : edits) expected.*keyNames[edit.name].field = edit.code;
    plan.keepsOthers = true;
    for (const KeyDefinition &key : keyNames)
        plan.keepsOthers = plan.keepsOthers && plan.after.*key.field == expected.*key.field;
    return plan;
}
