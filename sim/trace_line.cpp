/*
 * Picks pieces out of a finished trace line by plain text search; the functions keep no state and
 * do not depend on one another.
 */
#include "sim/trace_line.h"

#include <algorithm>

std::vector<std::string> traceWords(const std::string &line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < line.size()) {
        // After the last space find returns npos, which min turns into the line's length.
        // Neighbouring spaces give no empty words.
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) out.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

std::string traceAnswer(const std::string &line) {
    const std::size_t arrow = line.rfind(" -> ");
    return arrow == std::string::npos ? std::string() : line.substr(arrow + 4);
}

std::string shownSubtitle(const std::string &line) {
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    // Without two quotes the line comes back whole.
    if (open == std::string::npos || close <= open) return line;
    const std::string raw = line.substr(open + 1, close - open - 1);
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '~' && i + 2 < raw.size() && raw[i + 2] == '~') {
            i += 2;
            continue;
        }
        text += raw[i];
    }
    return "\"" + text + "\"";
}
