// The timeline of run --summary, from the events of calls made as the plugin
// makes them.
#include "sim/trace_summary.h"

#include "sim_drive.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Keeps the summary's state between events. Finished lines are fetched from it either at the end,
// by finishTraceSummary, or along the way, by takeSummaryLines.
struct SummarySink : TraceSink {
    TraceSummary summary;
    void take(const TraceEvent &event) override { summarizeTraceEvent(summary, event); }
};

// Plays one drive into a fresh summary and returns its whole text. The last frame has no successor
// to end it, so its line, or the run it belongs to, comes out only through finishTraceSummary.
std::string summarize(void (*play)(SimDrive &)) {
    SummarySink sink;
    SimDrive drive(sink);
    play(drive);
    return finishTraceSummary(sink.summary);
}

// A world with the player in vehicle 7, the handle the drives pass to the host. Held keys and
// speed show up in a summary only if the drive asks for them.
WorldState inCar(float speed = 0, std::vector<std::int32_t> keys = {}) {
    WorldState world;
    world.inVehicle = 1;
    world.vehicle = 7;
    world.speed = speed;
    world.heldKeys = std::move(keys);
    return world;
}

TEST(TraceSummary, OneLinePerFrameThatShowsSomethingNew) {
    const struct {
        const char *name;
        void (*play)(SimDrive &);
        const char *summary;
    } cases[] = {
        {"no frames", [](SimDrive &) { simScriptRegister(nullptr, nullptr); }, ""},
        {"on foot: nothing visible",
         [](SimDrive &d) {
             // Registering the script adds no line of its own; the row with no frames expects
             // empty text after it.
             simScriptRegister(nullptr, nullptr);
             d.frame();
             // None of these reads finds anything pressed, so they leave no note. "on foot" comes
             // from the answer to isCharacterInAnyVehicle, and a wait of 0 is not shown.
             d.host.isControlJustPressed(2, 190);
             d.host.isKeyDown(39);
             d.host.isKeyDown(16);
             d.host.isCharacterInAnyVehicle(d.host.playerCharacter(), 0);
             d.host.scriptWait(0);
         },
         "frame 1: nothing visible   [on foot]\n"},
        {"subtitle and cap, with what the plugin read",
         [](SimDrive &d) {
             d.frame(inCar(5.5f, {16}));
             d.host.isKeyDown(16);
             // Without this read the 5.5 would not appear in the brackets, although the world
             // holds it.
             d.host.entitySpeed(7);
             d.host.showSubtitle("Gear: 2");
             d.host.setEntityMaxSpeed(7, 25);
             d.host.scriptWait(0);
         },
         "frame 1: \"Gear: 2\", cap 25 m/s   [5.5 m/s, keys 16 down]\n"},
        {"repeats fold into a count, and a change ends the run",
         [](SimDrive &d) {
             // Frame numbers start at 1, so i = 0, 1, 2 are frames 1 to 3: the first is spelled
             // out and the next two fold. Frame 4 differs in both subtitle and cap and gets a full
             // line.
             for (int i = 0; i < 4; ++i) {
                 d.frame();
                 d.host.showSubtitle(i < 3 ? "Gear: 1" : "Gear: 2");
                 d.host.setEntityMaxSpeed(7, i < 3 ? 12 : 25);
                 d.host.scriptWait(0);
             }
         },
         "frame 1: \"Gear: 1\", cap 12 m/s\nframes 2-3: the same again (2 frames)\n"
         "frame 4: \"Gear: 2\", cap 25 m/s\n"},
        {"runs of nothing and of the same are told apart",
         [](SimDrive &d) {
             // Here i is the frame number. Frames 3 and 4 set the same cap, and a single repeat is
             // worded without a count, unlike the two empty frames before them.
             for (int i = 1; i <= 5; ++i) {
                 d.frame();
                 if (i == 3 || i == 4) d.host.setEntityMaxSpeed(0, 9999);
                 d.host.scriptWait(0);
             }
         },
         "frames 1-2: nothing visible (2 frames)\nframe 3: cap 9999 m/s\nframe 4: the same again\n"
         "frame 5: nothing visible\n"},
        {"engine off and waits are always shown, and colour markers are not",
         [](SimDrive &d) {
             d.frame();
             d.host.showSubtitle("Korvane ~r~Disabled~w~!");
             d.host.setEntityMaxSpeed(7, 9999);
             // A wait other than 0 is shown with its length, and the next frame is marked as
             // continuing the same pass.
             d.host.scriptWait(75);
             d.frame(inCar(0, {87}));
             d.host.isKeyDown(87);
             // Two calls in one frame become one entry with a count, "x2".
             d.host.setVehicleEngineOn(7, 0, 0);
             d.host.setVehicleEngineOn(7, 0, 0);
             d.host.scriptWait(0);
             // Frames 3 and 4 are identical and would fold if they held only a subtitle or a cap;
             // the engine call keeps each on its own line.
             for (int i = 0; i < 2; ++i) {
                 d.frame();
                 d.host.setVehicleEngineOn(7, 0, 0);
                 d.host.scriptWait(0);
             }
         },
         "frame 1: \"Korvane Disabled!\", cap 9999 m/s, waits 75 ms\n"
         "frame 2: engine off x2   [the pass goes on after the wait, keys 87 down]\n"
         "frame 3: engine off\nframe 4: engine off\n"},
        {"an engine switched on is an event too, never folded",
         [](SimDrive &d) {
             // No wait ends these frames: the start of the next one, or the finish, does.
             for (int i = 0; i < 2; ++i) {
                 d.frame();
                 d.host.setVehicleEngineOn(7, 1, 0);
             }
         },
         "frame 1: engine on\nframe 2: engine on\n"},
        {"the pad and unknown calls",
         [](SimDrive &d) {
             WorldState world;
             world.padControls = {190};
             d.frame(world);
             d.host.isControlJustPressed(2, 190);
             // 208 is asked for but not held, so only 190 is named.
             d.host.isControlJustPressed(2, 208);
             // No GameHost method sends this hash, so it goes straight to the primitives.
             simNativeInit(0x1234);
             simNativeCall();
             d.host.scriptWait(0);
         },
         "frame 1: calls unknown game operation 0x0000000000001234   [pad 190]\n"},
        {"a tapped key is not down; a key polled twice is named once",
         [](SimDrive &d) {
             WorldState world = inCar(0, {16});
             // The tapped key is polled below and still leaves no note, because the summary names
             // only keys that are down.
             world.tappedKeys = {39};
             d.frame(world);
             d.host.isKeyDown(39);
             d.host.isKeyDown(16);
             d.host.isKeyDown(16);
             d.host.showSubtitle("Gear: 1");
         },
         "frame 1: \"Gear: 1\"   [keys 16 down]\n"},
    };
    for (const auto &c : cases) EXPECT_EQ(summarize(c.play), c.summary) << c.name;
}

// A drive that never folds, taken as it goes: each frame's line is out two
// frames later at the latest, and nothing is left held, so the summary's
// memory does not grow with the drive.
TEST(TraceSummary, StreamsItsLinesAsTheFramesEnd) {
    SummarySink sink;
    SimDrive drive(sink);
    // Refers to the summary inside the sink, the one the drive keeps filling while the loop
    // empties it.
    TraceSummary &summary = sink.summary;
    std::string taken;
    std::uint64_t lastLineFrame = 0;
    const std::uint64_t frames = 20000;
    for (std::uint64_t number = 1; number <= frames; ++number) {
        drive.frame();
        const std::string lines = takeSummaryLines(summary);
        EXPECT_TRUE(summary.text.empty());
        // Finds the last line's number: six characters past the start of "frame " it begins, and
        // stoull stops at the colon. "frame 12: waits 75 ms" gives 12.
        const std::size_t last = lines.rfind("frame ");
        if (last != std::string::npos) lastLineFrame = std::stoull(lines.substr(last + 6));
        // In the first two frames there may be no line yet. From then on, when frame 10 has begun,
        // the line of frame 8 must be out.
        if (number > 2) {
            ASSERT_GE(lastLineFrame + 2, number) << "held past frame " << number;
        }
        taken += lines;
        // Odd frames wait (an event, never folded); even ones show nothing.
        if (number % 2 == 1) drive.host.scriptWait(75);
    }
    taken += finishTraceSummary(summary);
    const std::string lastLine = taken.substr(taken.rfind("frame "));
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix. Frame 20000 is even and therefore shows nothing.
    EXPECT_EQ(lastLine.rfind("frame " + std::to_string(frames) + ": nothing visible", 0), 0u)
        << lastLine;
    std::size_t lines = 0;
    for (const char c : taken) lines += c == '\n';
    EXPECT_EQ(lines, frames); // one line a frame: nothing was folded or lost
}

} // namespace
