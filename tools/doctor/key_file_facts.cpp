#include "tools/doctor/key_file_facts.h"

#include "tools/key_file/key_file_rules.h"
#include "tools/key_file/text_encoding.h"

#include <algorithm>

namespace {

std::string trimmed(const std::string &text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n\v\f") + 1 - first);
}

} // namespace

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
    const std::size_t word = rest.find_first_not_of(" \t\n\v\f\r");
    return word != std::string::npos && word > 0;
}

void takeLineFacts(FileFacts &facts, const SeenLine &line) {
    const KeyLineReport &report = line.report;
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
    const std::string value = trimmed(valueBytes(line, complete));
    tried.value = value.substr(0, FileFacts::triedValueSize);
    tried.complete = complete && value.size() <= FileFacts::triedValueSize;
}

void takeFileBytes(FileFacts &facts, const char *bytes, std::size_t count) {
    facts.empty = facts.empty && count == 0;
    const std::size_t wanted = encodingSample - std::min(encodingSample, facts.start.size());
    facts.start.append(bytes, std::min(wanted, count));
}
