/*
 * Breaks text into lines of a given width and shortens lists of line numbers. The first function
 * collects words on one line until the next would not fit; the second joins neighbours, so 1, 3,
 * 4, 5 gives "1, 3-5".
 */
#include "tools/keys_doctor/doctor_text.h"

std::string wrapped(const std::string &first, const std::string &text, const std::string &indent,
                    std::size_t width) {
    std::string out;
    std::string line = first;
    bool lineHasWords = false;
    const auto endLine = [&] {
        out += line + "\n";
        line = indent;
        lineHasWords = false;
    };
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end;
        const std::size_t gap = lineHasWords ? 1 : 0;
        if (line.size() + gap + word.size() > width && lineHasWords) endLine();
        // Too long even for a line of its own: cut it where the line ends.
        while (line.size() + word.size() > width && line.size() < width) {
            // The loop condition keeps room at 1 or more: with an indent as wide as the line, the
            // subtraction would give 0 or wrap around, and the cutting would never end.
            const std::size_t room = width - line.size();
            line += word.substr(0, room);
            word.erase(0, room);
            endLine();
        }
        line += (lineHasWords ? " " : "") + word;
        lineHasWords = true;
    }
    // Text without words still yields one line holding `first`.
    if (lineHasWords || out.empty()) out += line + "\n";
    return out;
}

std::string lineRanges(const std::vector<std::uint64_t> &lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t last = i;
        while (last + 1 < lines.size() && lines[last + 1] == lines[last] + 1) ++last;
        if (!text.empty()) text += ", ";
        text += std::to_string(lines[i]);
        if (last > i) text += "-" + std::to_string(lines[last]);
        i = last + 1;
    }
    return text;
}
