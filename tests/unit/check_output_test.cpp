// How korvane-check reports a program's output: the first line that differs
// from the expected bytes, and the line that explains a failure.
#include "check/check_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CheckOutput, FirstDifferenceByLine) {
    const struct {
        const char *name;
        // An empty report means equal bytes. Lines are counted from 1 and end at LF alone, so a CR
        // before it stays in the line and is shown escaped. The control byte case passes the
        // length 5 because its NUL would otherwise end the string early.
        std::string expected, actual, report;
    } cases[] = {
        {"the same bytes", "a\nb\n", "a\nb\n", ""},
        {"nothing expected, nothing given", "", "", ""},
        {"a line changed", "frame 1\nscriptWait 0\nend\n", "frame 1\nscriptWait 75\nend\n",
         "line 2 is 'scriptWait 75', expected 'scriptWait 0'"},
        {"a difference at the first byte", "abc\n", "xbc\n", "line 1 is 'xbc', expected 'abc'"},
        {"the output stops early", "a\nb\n", "a\n", "the output ends before line 2, expected 'b'"},
        {"no output at all", "a\n", "", "the output ends before line 1, expected 'a'"},
        {"extra lines", "a\n", "a\nb\nc\n", "extra output from line 2: 'b'"},
        {"CR LF for LF", "a\nb\n", "a\r\nb\r\n", "line 1 is 'a\\r', expected 'a'"},
        {"the last line end missing", "a\nb\n", "a\nb", "line 2 ('b') lacks its line end"},
        {"a line end too many", "a\nb", "a\nb\n", "line 2 ('b') has a line end it should not"},
        {"control bytes escaped", "k\n", std::string("k\x1a\t\0\n", 5),
         "line 1 is 'k\\x1a\\t\\x00', expected 'k'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describeDifference(c.expected, c.actual), c.report) << c.name;
}

TEST(CheckOutput, LongLinesAreCutShort) {
    const std::string longLine(500, 'x');
    const std::string report = describeDifference("short\n", longLine + "\n");
    // The cut keeps 160 of the 500 characters, and the dots come on top of these.
    EXPECT_EQ(report, "line 1 is '" + std::string(160, 'x') + "...', expected 'short'");
}

TEST(CheckOutput, FirstLineWithPrefix) {
    const std::string output =
        "cycle 1: loaded\r\nFAIL cycle 3: frame 1 lacks it\r\nFAIL later\r\n";
    // The first of two matching lines wins, and the CR of its line end is dropped, whereas
    // describeDifference shows it.
    EXPECT_EQ(firstLine(output, "FAIL "), "FAIL cycle 3: frame 1 lacks it");
    EXPECT_EQ(firstLine(output), "cycle 1: loaded");
    // Without a prefix, empty lines are passed over, so the message is found behind two of them.
    EXPECT_EQ(firstLine("\n\nreload_check: cannot\n"), "reload_check: cannot");
    // No match gives an empty string, the same as empty output does, so the result alone cannot
    // tell the two apart.
    EXPECT_EQ(firstLine(output, "ok "), "");
    EXPECT_EQ(firstLine(""), "");
}

} // namespace
