/*
 * Folds ascending line numbers into runs as they arrive and words those runs for a message, so
 * that a mistake on thousands of lines stays short.
 */
#include "tools/doctor/doctor_text.h"

void addLine(LineList &lines, std::uint64_t line) {
    if (lines.runCount > 0) {
        LineList::Run &last = lines.runs[lines.runCount - 1];
        if (lines.linesMore == 0 && line == last.last) return;
        if (lines.linesMore == 0 && line == last.last + 1) {
            last.last = line;
            ++lines.count;
            return;
        }
    }
    ++lines.count;
    if (lines.runCount < LineList::maxRuns)
        lines.runs[lines.runCount++] = {line, line};
    else
        ++lines.linesMore;
}

std::string lineRanges(const LineList &lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.runCount; ++i) {
        const LineList::Run &run = lines.runs[i];
        if (i > 0) text += ", ";
        text += std::to_string(run.first);
        if (run.last > run.first) text += "-" + std::to_string(run.last);
    }
    if (lines.linesMore > 0) text += " and " + std::to_string(lines.linesMore) + " more";
    return text;
}

std::string linesText(const LineList &lines) {
    return (lines.count == 1 ? "line " : "lines ") + lineRanges(lines);
}
