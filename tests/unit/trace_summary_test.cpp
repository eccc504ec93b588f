// The timeline of run --summary, from trace lines alone.
#include "sim/trace_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string summarize(const std::string &trace) {
    TraceSummary summary;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) summarizeTraceLine(summary, line);
    return finishTraceSummary(summary);
}

TEST(TraceSummary, OneLinePerFrameThatShowsSomethingNew) {
    const struct {
        const char *name;
        const char *trace;
        const char *summary;
    } cases[] = {
        {"no frames", "scriptRegister\n", ""},
        {"on foot: nothing visible",
         "scriptRegister\nframe 1\nisControlJustPressed 2 190 -> 0\nGetAsyncKeyState 39 -> 0x0000\n"
         "GetAsyncKeyState 16 -> 0x0000\nplayerCharacter -> 1\nisCharacterInAnyVehicle 1 0 -> "
         "0\nscriptWait 0\n",
         "frame 1: nothing visible   [on foot]\n"},
        {"subtitle and cap, with what the plugin read",
         "frame 1\nGetAsyncKeyState 16 -> 0x8000\nentitySpeed 7 -> 5.5\nbeginSubtitle \"STRING\"\n"
         "addSubtitleText \"Gear: 2\"\nendSubtitle 2500 1\nsetEntityMaxSpeed 7 25\nscriptWait 0\n",
         "frame 1: \"Gear: 2\", cap 25 m/s   [5.5 m/s, keys 16 down]\n"},
        {"repeats fold into a count, and a change ends the run",
         "frame 1\naddSubtitleText \"Gear: 1\"\nsetEntityMaxSpeed 7 12\nscriptWait 0\n"
         "frame 2\naddSubtitleText \"Gear: 1\"\nsetEntityMaxSpeed 7 12\nscriptWait 0\n"
         "frame 3\naddSubtitleText \"Gear: 1\"\nsetEntityMaxSpeed 7 12\nscriptWait 0\n"
         "frame 4\naddSubtitleText \"Gear: 2\"\nsetEntityMaxSpeed 7 25\nscriptWait 0\n",
         "frame 1: \"Gear: 1\", cap 12 m/s\nframes 2-3: the same again (2 frames)\n"
         "frame 4: \"Gear: 2\", cap 25 m/s\n"},
        {"runs of nothing and of the same are told apart",
         "frame 1\nscriptWait 0\nframe 2\nscriptWait 0\nframe 3\nsetEntityMaxSpeed 0 "
         "9999\nscriptWait 0\n"
         "frame 4\nsetEntityMaxSpeed 0 9999\nscriptWait 0\nframe 5\nscriptWait 0\n",
         "frames 1-2: nothing visible (2 frames)\nframe 3: cap 9999 m/s\nframe 4: the same again\n"
         "frame 5: nothing visible\n"},
        {"engine off and waits are always shown, and colour markers are not",
         "frame 1\naddSubtitleText \"Korvane ~r~Disabled~w~!\"\nsetEntityMaxSpeed 7 "
         "9999\nscriptWait 75\n"
         "frame 2\nGetAsyncKeyState 87 -> 0x8000\nsetVehicleEngineOn 7 0 0\nsetVehicleEngineOn 7 0 "
         "0\nscriptWait 0\n"
         "frame 3\nsetVehicleEngineOn 7 0 0\nscriptWait 0\nframe 4\nsetVehicleEngineOn 7 0 "
         "0\nscriptWait 0\n",
         "frame 1: \"Korvane Disabled!\", cap 9999 m/s, waits 75 ms\n"
         "frame 2: engine off x2   [the pass goes on after the wait, keys 87 down]\n"
         "frame 3: engine off\nframe 4: engine off\n"},
        {"the pad and unknown calls",
         "frame 1\nisControlJustPressed 2 190 -> 1\nnative 0x0000000000001234 -> ?\nscriptWait 0\n",
         "frame 1: calls unknown game operation 0x0000000000001234   [pad 190]\n"},
    };
    for (const auto &c : cases) EXPECT_EQ(summarize(c.trace), c.summary) << c.name;
}

// A drive that never folds, taken as it goes: each frame's line is out two
// frames later at the latest, and nothing is left held, so the summary's
// memory does not grow with the drive.
TEST(TraceSummary, StreamsItsLinesAsTheFramesEnd) {
    TraceSummary summary;
    std::string taken;
    std::uint64_t lastLineFrame = 0;
    const std::uint64_t frames = 20000;
    for (std::uint64_t number = 1; number <= frames; ++number) {
        summarizeTraceLine(summary, "frame " + std::to_string(number));
        const std::string lines = takeSummaryLines(summary);
        EXPECT_TRUE(summary.text.empty());
        const std::size_t last = lines.rfind("frame ");
        if (last != std::string::npos) lastLineFrame = std::stoull(lines.substr(last + 6));
        if (number > 2) {
            ASSERT_GE(lastLineFrame + 2, number) << "held past frame " << number;
        }
        taken += lines;
        // Odd frames wait (an event, never folded); even ones show nothing.
        if (number % 2 == 1) summarizeTraceLine(summary, "scriptWait 75");
    }
    taken += finishTraceSummary(summary);
    const std::string lastLine = taken.substr(taken.rfind("frame "));
    EXPECT_EQ(lastLine.rfind("frame " + std::to_string(frames) + ": nothing visible", 0), 0u)
        << lastLine;
    std::size_t lines = 0;
    for (const char c : taken) lines += c == '\n';
    EXPECT_EQ(lines, frames); // one line a frame: nothing was folded or lost
}

} // namespace
