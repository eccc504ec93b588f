/*
 * Finds where two outputs part and words it for a one-line report. Both public functions work on
 * whole strings in memory: they find a line by its byte offset, cut it out with lineAt and pass it
 * through shown, so no control byte reaches the message. An empty result means there is nothing to
 * tell.
 */
#include "check/check_output.h"

#include <cstdio>

namespace {

constexpr std::size_t shownLength = 160;

// A line as a report shows it: control bytes (a CR among them) escaped, cut
// short when long.
std::string shown(const std::string &line) {
    std::string text;
    for (const char c : line) {
        // Counts the escaped text, not the input: a line of exactly 160 plain bytes stays whole,
        // and the 161st brings the dots.
        if (text.size() >= shownLength) {
            text += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            text += "\\r";
        } else if (c == '\t') {
            text += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text;
}

// The line of `text` that starts at `start`, without its LF.
std::string lineAt(const std::string &text, std::size_t start) {
    const std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

std::string describeDifference(const std::string &expected, const std::string &actual) {
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    if (at == expected.size() && at == actual.size()) return {};

    // Both texts agree before `at`, so this line start holds for both. With no earlier LF, rfind
    // gives npos and adding 1 wraps it to 0; `at` 0 is kept apart because `at - 1` would search
    // from the end.
    const std::size_t start = at == 0 ? 0 : expected.rfind('\n', at - 1) + 1;
    std::size_t line = 1;
    for (std::size_t i = 0; i < start; ++i)
        if (expected[i] == '\n') ++line;
    const std::string where = "line " + std::to_string(line);
    if (start == actual.size())
        return "the output ends before " + where + ", expected '" + shown(lineAt(expected, start)) +
               "'";
    if (start == expected.size())
        return "extra output from " + where + ": '" + shown(lineAt(actual, start)) + "'";
    const std::string got = lineAt(actual, start), wanted = lineAt(expected, start);
    if (got == wanted)
        return where + " ('" + shown(got) + "') " +
               (actual.find('\n', start) == std::string::npos ? "lacks its line end"
                                                              : "has a line end it should not");
    return where + " is '" + shown(got) + "', expected '" + shown(wanted) + "'";
}

std::string firstLine(const std::string &text, const std::string &prefix) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::string line = lineAt(text, start);
        // Steps on before the CR is dropped, or the next start would fall one byte short.
        start += line.size() + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.compare(0, prefix.size(), prefix) == 0) return shown(line);
    }
    return {};
}
