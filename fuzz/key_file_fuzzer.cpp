// Differential fuzz target: the streaming key file reader against the
// reference reader, on the same bytes; aborts on the first difference.
//
// Input: one header byte, then the key file's content. The header picks how
// the content is cut into chunks for scanKeyFileBytes (the streaming reader
// carries names, numbers and line state across chunks): its low three bits
// give the largest chunk (1 to 128 bytes), all eight seed the chunk sizes.
#include "config/key_file.h"
#include "fuzz/reference_key_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Distinct, nonzero starting values, so that "left unchanged" and "set to 0"
// differ in every field.
KeyBindings startingBindings() {
    KeyBindings bindings;
    std::int32_t value = 1001;
    for (const KeyDefinition &key : keyNames) bindings.*key.field = value++;
    return bindings;
}

std::string describe(const KeyBindings &bindings) {
    std::string text;
    for (const KeyDefinition &key : keyNames)
        text += std::string(key.name) + "=" + std::to_string(bindings.*key.field) + " ";
    return text;
}

void requireSame(const char *what, const KeyBindings &expected, const KeyBindings &actual) {
    if (describe(expected) == describe(actual)) return;
    std::fprintf(stderr,
                 "%s differs from the reference reader:\n  reference: %s\n  streaming: %s\n", what,
                 describe(expected).c_str(), describe(actual).c_str());
    std::abort();
}

void feedInChunks(KeyFileScan &scan, KeyBindings &bindings, const std::string &content,
                  std::uint8_t header) {
    const std::size_t largest = std::size_t{1} << (header & 7u);
    // A linear congruential generator seeded by the header: cheap and reproducible.
    std::uint32_t random = header * 2654435761u + 1u;
    for (std::size_t at = 0; at < content.size();) {
        random = random * 1664525u + 1013904223u;
        const std::size_t size = std::min(content.size() - at, 1 + (random >> 8) % largest);
        scanKeyFileBytes(scan, bindings, content.data() + at, size);
        at += size;
    }
    finishKeyFile(scan, bindings);
}

KeyBindings readInChunks(const std::string &content, std::uint8_t header) {
    KeyFileScan scan;
    KeyBindings bindings = startingBindings();
    feedInChunks(scan, bindings, content, header);
    return bindings;
}

const char *lineEndName(LineEnd lineEnd) {
    switch (lineEnd) {
    case LineEnd::Lf: return "LF";
    case LineEnd::CrLf: return "CR LF";
    case LineEnd::CtrlZ: return "0x1A";
    case LineEnd::EndOfFile: return "end of file";
    }
    return "?";
}

std::string describe(const KeyLineReport &report) {
    std::string text = "line " + std::to_string(report.number) + ": bytes " +
                       std::to_string(report.begin) + " to " + std::to_string(report.end) + ", " +
                       lineEndName(report.lineEnd) + (report.pastEnd ? ", past the end" : "") +
                       ", name " + std::to_string(report.bindingIndex) + ", names at";
    for (const std::uint64_t at : report.nameAt)
        text += " " + (at == notFound ? std::string("-") : std::to_string(at));
    text += std::string(", value text ") + (report.valueAfterEquals ? "after =" : "whole line") +
            " from " + std::to_string(report.valueStart) + ", number " +
            std::to_string(report.numberStart) + " to " + std::to_string(report.numberEnd) +
            ", outcome " + std::to_string(static_cast<int>(report.outcome));
    if (report.outcome == KeyLineReport::Value::Number)
        text += ", value " + std::to_string(report.value);
    return text;
}

// Every line's report, fed in the chunks the header picks, against the
// reference's reports of the same lines.
void requireSameReports(const std::string &content, std::uint8_t header) {
    std::vector<KeyLineReport> seen;
    KeyFileScan scan;
    collectLineReports(scan, seen);
    KeyBindings bindings;
    feedInChunks(scan, bindings, content, header);
    const std::vector<KeyLineReport> expected = referenceLineReports(content);
    std::string expectedText, seenText;
    for (const KeyLineReport &report : expected) expectedText += describe(report) + "\n";
    for (const KeyLineReport &report : seen) seenText += describe(report) + "\n";
    if (expectedText == seenText) return;
    std::fprintf(stderr, "line reports differ from the reference:\nreference:\n%sstreaming:\n%s",
                 expectedText.c_str(), seenText.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t header = data[0];
    const std::string content(reinterpret_cast<const char *>(data) + 1, size - 1);

    KeyBindings expected = startingBindings();
    referenceReadKeyFile(content, expected);

    requireSame("byte by byte", expected, readInChunks(content, 0)); // header 0: chunks of 1 byte
    requireSame("chunks picked by the header", expected, readInChunks(content, header));

    KeyBindings whole = startingBindings();
    KeyFileScan scan;
    scanKeyFileBytes(scan, whole, content.data(), content.size());
    finishKeyFile(scan, whole);
    requireSame("the whole content in one call", expected, whole);

    requireSameReports(content, header);

    std::istringstream stream(content);
    KeyBindings fromStream = startingBindings();
    readKeyBindings(stream, fromStream);
    requireSame("readKeyBindings", expected, fromStream);

    // The number parser alone, on the content as one value text.
    NumberScan number;
    for (const char byte : content) scanNumberByte(number, static_cast<unsigned char>(byte));
    std::int32_t parsed = 0;
    const bool ok = scannedNumber(number, parsed);
    const std::optional<std::int32_t> reference = referenceNumber(content);
    if (ok != reference.has_value() || (ok && parsed != *reference)) {
        std::fprintf(stderr, "number parse differs: streaming %s %d, reference %s %d\n",
                     ok ? "ok" : "fails", parsed, reference ? "ok" : "fails",
                     reference.value_or(0));
        std::abort();
    }
    return 0;
}
