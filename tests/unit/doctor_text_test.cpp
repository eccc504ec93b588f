// The doctor's layout: lines wrapped within 100 columns, line numbers in runs.
#include "tools/keys_doctor/doctor_text.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Length in bytes of the longest line. getline drops the line end, so it does not count towards
// the width; empty text gives 0.
std::size_t widest(const std::string &text) {
    std::istringstream lines(text);
    std::size_t most = 0;
    for (std::string line; std::getline(lines, line);) most = std::max(most, line.size());
    return most;
}

TEST(DoctorText, WrapsWithinTheWidth) {
    EXPECT_EQ(wrapped("warning: ", "short enough", "  "), "warning: short enough\n");
    // At width 8, "a one" takes 5 columns and adding " two" would make 9, so the line breaks. The
    // indent counts towards the width of the lines that follow.
    EXPECT_EQ(wrapped("a ", "one two three", "  ", 8), "a one\n  two\n  three\n");
    EXPECT_EQ(wrapped("", "", ""), "\n");
    std::string sentence;
    for (int i = 0; i < 60; ++i) sentence += "word" + std::to_string(i) + " ";
    const std::string text = wrapped("line 1: ", sentence, "    ");
    EXPECT_LE(widest(text), outputWidth);
    EXPECT_EQ(text.rfind("line 1: word0 word1", 0), 0u);
    EXPECT_NE(text.find("\n    word"), std::string::npos);
    // A word longer than a line is cut, not left to overflow.
    const std::string cut = wrapped("x: ", std::string(250, 'a'), "  ");
    EXPECT_LE(widest(cut), outputWidth);
    // The prefix and indent hold no "a", so counting them shows that cutting the word lost and
    // repeated nothing.
    std::size_t letters = 0;
    for (const char c : cut) letters += c == 'a';
    EXPECT_EQ(letters, 250u);
}

// Neighbouring numbers join into a run, even when there are just two of them: 1 and 2 give "1-2".
TEST(DoctorText, WritesRunsOfLines) {
    EXPECT_EQ(lineRanges({}), "");
    EXPECT_EQ(lineRanges({7}), "7");
    EXPECT_EQ(lineRanges({1, 3, 4, 5, 23}), "1, 3-5, 23");
    EXPECT_EQ(lineRanges({1, 2, 8, 9}), "1-2, 8-9");
}

} // namespace
