/*
 * Works out by plain whole-file steps what a key edit should produce, and reports how an edited
 * file departs from it. editRuleBreach first compares what the reference reader gets from both
 * files, then turns the old file's line reports into replacement spans and added lines, applies
 * them through ruleResult and compares the bytes. editInChunks supplies the text to check, running
 * the streaming plan and copy over the old bytes in pseudo-random chunks.
 */
#include "fuzz/reference_key_edit.h"

#include "fuzz/reference_key_reader.h"

#include <algorithm>
#include <cstring>

namespace {

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isWordByte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// After a 0 that the reader took at `end`: the length of a hex code's x and
// one to eight hex digits standing as a word of their own, else 0.
std::size_t hexTail(const std::string &file, std::size_t end) {
    // The reader stops at the x, so "0x57" reads as 0 with `end` at 1. The scan runs on to 4 and
    // returns 3, which lets the caller replace all of "0x57" rather than leave "x57" behind the
    // new code.
    if (end >= file.size() || (file[end] != 'x' && file[end] != 'X')) return 0;
    std::size_t at = end + 1;
    while (at < file.size() && isHex(file[at])) ++at;
    const std::size_t digits = at - end - 1;
    if (digits == 0 || digits > 8 || (at < file.size() && isWordByte(file[at]))) return 0;
    return at - end;
}

// Offsets into the old file, `end` exclusive; equal offsets insert without removing anything.
struct Span {
    std::size_t start, end;
    std::int32_t code;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Where set writes the code on a line that tried to set the key and failed:
// the value text after the "=", from its first byte that is no blank to the
// first ";" or the line's end, less trailing blanks; right after the "=" when
// there is none. False for a note, or where that text holds the key's name.
bool triedSpan(const std::string &file, const KeyLineReport &report, std::size_t &start,
               std::size_t &end) {
    const std::string line = file.substr(report.begin, report.end - report.begin);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos &&
        (line[first] == ';' || line[first] == '#' || line.compare(first, 2, "//") == 0))
        return false;
    // The caller must have checked valueAfterEquals, since the offsets below count from this "=".
    const std::size_t equals = line.find('=');
    std::string value = line.substr(equals + 1);
    value = value.substr(0, value.find(';'));
    const std::size_t from = value.find_first_not_of(" \t\r\v\f");
    // For "Clutch= abc ; note" at offset 0 the "=" is at 6, so the span starts as 7 to 7 and is
    // then narrowed to "abc", 8 to 11.
    start = end = report.begin + equals + 1;
    if (from != std::string::npos) {
        std::size_t to = value.size();
        while (isBlank(value[to - 1])) --to;
        start = report.begin + equals + 1 + from;
        end = report.begin + equals + 1 + to;
    }
    // Overwriting the name would stop the line from naming its key, as in "x=Clutch", so such a
    // line is refused.
    const std::uint64_t name = report.nameAt[report.bindingIndex];
    return !(name >= start && name < end);
}

std::string describe(const KeyBindings &bindings) {
    std::string text;
    for (const KeyDefinition &key : keyNames)
        text += std::string(key.name) + "=" + std::to_string(bindings.*key.field) + " ";
    return text;
}

// The old file as the rule makes it new: each span replaced by the code's
// digits, then the added lines at the reader's end.
std::string ruleResult(const std::string &old, std::vector<Span> spans, const std::string &added) {
    const std::size_t ctrlZ = std::min(old.find('\x1a'), old.size());
    // Replacing from the back keeps the offsets of the spans still to come valid when a code has
    // more or fewer digits than the text it replaces.
    std::sort(spans.begin(), spans.end(),
              [](const Span &a, const Span &b) { return a.start > b.start; });
    std::string result = old.substr(0, ctrlZ);
    for (const Span &span : spans)
        result.replace(span.start, span.end - span.start, std::to_string(span.code));
    // The reader sees nothing from the first 0x1A on, so added lines go before it and the rest
    // stays as it was.
    return result + added + old.substr(ctrlZ);
}

} // namespace

std::string editRuleBreach(const std::string &old, bool newFile, const std::vector<KeyEdit> &edits,
                           const std::string &edited) {
    KeyBindings before, after;
    referenceReadKeyFile(old, before);
    referenceReadKeyFile(edited, after);
    KeyBindings expected = before;
    for (const KeyEdit &edit : edits) expected.*keyNames[edit.name].field = edit.code;
    if (describe(after) != describe(expected))
        return "the reference reader gives " + describe(after) + "where " + describe(expected) +
               "was asked";

    const std::vector<KeyLineReport> reports = referenceLineReports(old);
    const std::size_t ctrlZ = std::min(old.find('\x1a'), old.size());
    // The first readable LF decides the ending of added lines: a bare LF gives LF, while CR LF or
    // no LF at all gives CR LF.
    const std::size_t lf = old.substr(0, ctrlZ).find('\n');
    const std::string lineEnd =
        lf != std::string::npos && (lf == 0 || old[lf - 1] != '\r') ? "\n" : "\r\n";
    std::vector<Span> spans;
    std::string lines;
    std::vector<KeyEdit> sorted = edits;
    // Added lines follow the order of keyNames, not the order of the request.
    std::sort(sorted.begin(), sorted.end(),
              [](const KeyEdit &a, const KeyEdit &b) { return a.name < b.name; });
    for (const KeyEdit &edit : sorted) {
        // A key that already reads as asked must leave its lines untouched.
        if (before.*keyNames[edit.name].field == edit.code) continue;
        const KeyLineReport *setter = nullptr;
        // A later number overwrites an earlier one in the reader, so the last setting line is the
        // one to change.
        for (const KeyLineReport &report : reports)
            if (!report.pastEnd && report.bindingIndex == edit.name &&
                report.outcome == KeyLineReport::Value::Number)
                setter = &report;
        std::size_t triedStart = 0, triedEnd = 0;
        bool tried = false;
        for (const KeyLineReport &report : reports) {
            std::size_t from = 0, to = 0;
            // Failed attempts count only when no line sets the key. The last usable one wins, and
            // a refused line leaves the earlier span in place.
            if (setter == nullptr && !report.pastEnd && report.bindingIndex == edit.name &&
                report.valueAfterEquals && report.outcome != KeyLineReport::Value::Number &&
                triedSpan(old, report, from, to))
                tried = true, triedStart = from, triedEnd = to;
        }
        if (tried) {
            spans.push_back({triedStart, triedEnd, edit.code});
            continue;
        }
        if (setter == nullptr) {
            lines +=
                std::string(keyNames[edit.name].name) + "=" + std::to_string(edit.code) + lineEnd;
            continue;
        }
        const auto end = static_cast<std::size_t>(setter->numberEnd);
        // The span starts at the sign, if there is one, so "-5" is replaced whole.
        spans.push_back({static_cast<std::size_t>(setter->numberStart),
                         end + (setter->value == 0 ? hexTail(old, end) : 0), edit.code});
    }
    std::string added;
    if (!lines.empty()) {
        // An unfinished last line must be closed first, or the added key would join its text.
        if (ctrlZ > 0 && old[ctrlZ - 1] != '\n') added = lineEnd;
        if (newFile) added += "[Keys]" + lineEnd;
        added += lines;
    }
    const std::string result = ruleResult(old, spans, added);
    if (result == edited) return {};
    // When one text is a prefix of the other, this stops at the shorter length.
    std::size_t differs = 0;
    while (differs < result.size() && differs < edited.size() && result[differs] == edited[differs])
        ++differs;
    return "the new file differs from the old one with the asked numbers and lines from byte " +
           std::to_string(differs) + " on (" + std::to_string(edited.size()) +
           " bytes, the rule gives " + std::to_string(result.size()) + ")";
}

std::string editInChunks(const std::string &old, bool newFile, const std::vector<KeyEdit> &edits,
                         std::size_t largestChunk, std::uint32_t seed) {
    std::size_t at = 0;
    std::uint32_t random = seed * 2654435761u + 1u;
    // A linear congruential generator: cheap and reproducible.
    const ReadKeyFileBytes read = [&](char *buffer, std::size_t size) {
        random = random * 1664525u + 1013904223u;
        // Each chunk has at least 1 byte until the old bytes run out; then 0 marks the end.
        const std::size_t got = std::min({size, old.size() - at, 1 + (random >> 8) % largestChunk});
        std::memcpy(buffer, old.data() + at, got);
        at += got;
        return got;
    };
    const KeyFileEditPlan plan = planKeyFileEdit(read, newFile, edits);
    if (changesNothing(plan)) return old;
    // Planning has consumed the bytes, so the copy starts again from the first. The generator
    // carries on, so its chunks need not match the plan's.
    at = 0;
    std::string edited;
    const EditCopy copy = copyWithEdits(read, plan, [&edited](std::string_view bytes) {
        edited += bytes;
        return true;
    });
    // The prefix tells a copy that did not end as Done from a finished edit.
    return copy == EditCopy::Done ? edited : "(not as planned) " + edited;
}
