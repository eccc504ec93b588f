// Runs of line numbers: short to read, and bounded however many lines.
#include "tools/doctor/key_file_facts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::string ranges(const std::vector<std::uint64_t> &lines) {
    LineList list;
    for (const std::uint64_t line : lines) addLine(list, line);
    return linesText(list);
}

TEST(DoctorText, WritesRunsOfLines) {
    EXPECT_EQ(ranges({7}), "line 7");
    EXPECT_EQ(ranges({7, 7}), "line 7"); // the same line twice is one line
    EXPECT_EQ(ranges({1, 3, 4, 5, 23}), "lines 1, 3-5, 23");
    EXPECT_EQ(ranges({1, 2, 8, 9}), "lines 1-2, 8-9");
}

// Past the runs it keeps, only a count: a file of alternate mistaken lines
// takes no more memory than one of a few.
TEST(DoctorText, KeepsABoundedNumberOfRuns) {
    std::vector<std::uint64_t> odd;
    for (std::uint64_t line = 1; line <= 1001; line += 2) odd.push_back(line);
    EXPECT_EQ(ranges(odd), "lines 1, 3, 5, 7, 9, 11, 13, 15 and 493 more");
    LineList list;
    for (const std::uint64_t line : odd) addLine(list, line);
    EXPECT_EQ(list.count, odd.size());
    EXPECT_EQ(list.runCount, LineList::maxRuns);
}

} // namespace
