// Runs of line numbers for people ("lines 1, 3-23, 30"), kept in bounded
// memory however many lines a file has.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Ascending line numbers as runs: the first `maxRuns` runs, then only a
// count of the lines after them.
struct LineList {
    static constexpr std::size_t maxRuns = 8;
    struct Run {
        std::uint64_t first, last;
    };
    std::array<Run, maxRuns> runs{};
    std::size_t runCount = 0;
    std::uint64_t linesMore = 0; // lines after the runs kept
    std::uint64_t count = 0;     // every line added
};

// Adds `line`, no lower than the last added; the last line again is not
// added twice.
void addLine(LineList &lines, std::uint64_t line);

// "7", "1, 3-23, 30", "1, 3, 5, 7, 9, 11, 13, 15 and 4 more".
std::string lineRanges(const LineList &lines);

// "line 7" or "lines 1, 3-23".
std::string linesText(const LineList &lines);
