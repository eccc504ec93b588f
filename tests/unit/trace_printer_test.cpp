// The trace's words for what the drives in tests/drives do not show: the odd
// calls a faulty plugin could make, each as the primitives see it.
#include "sim/trace_printer.h"

#include "sim_drive.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Turns each event into its words the moment it arrives, one line per event, so a line's index is
// the event's place in the drive.
struct LineSink : TraceSink {
    std::vector<std::string> lines;
    void take(const TraceEvent &event) override { lines.push_back(traceText(event)); }
};

// Goes to the primitives directly, past GameHost, so that a row can send a hash or a number of
// slots that no GameHost method would.
void call(std::uint64_t hash, const std::vector<std::uint64_t> &slots) {
    simNativeInit(hash);
    for (const std::uint64_t slot : slots) simNativePush64(slot);
    simNativeCall();
}

// An integer slot is printed as a number only when its upper half is clear: integerSlot(-1) reads
// -1, while 0x100000007 is shown whole instead of passing for 7.
TEST(TracePrinter, SpellsOddCallsSoThatTheyShow) {
    const std::uint64_t setCap = gameOperation(GameOperation::SetEntityMaxSpeed).hash;
    const std::uint64_t subtitle = gameOperation(GameOperation::AddSubtitleText).hash;
    const std::uint64_t player = gameOperation(GameOperation::PlayerCharacter).hash;
    const struct {
        const char *name;
        std::uint64_t hash;
        std::vector<std::uint64_t> slots;
        const char *line;
    } cases[] = {
        {"an unknown operation, its slots in hex",
         0x1234,
         {7, 0xFFFFFFFF},
         "native 0x0000000000001234 0x0000000000000007 0x00000000ffffffff -> ?"},
        {"upper bits set: the whole slot",
         setCap,
         {0x100000007, floatSlot(12)},
         "setEntityMaxSpeed 0x0000000100000007 12"},
        {"a float as %g, a negative integer",
         setCap,
         {integerSlot(-1), floatSlot(2.5e-7f)},
         "setEntityMaxSpeed -1 2.5e-07"},
        {"a null text", subtitle, {0}, "addSubtitleText null"},
        {"an argument beyond the operation's",
         player,
         {3},
         "playerCharacter 0x0000000000000003 -> 1"},
    };
    for (const auto &c : cases) {
        // Declared before the drive so that it outlives it: the drive's destructor takes the sink
        // away from the simulator while it still exists.
        LineSink sink;
        SimDrive drive(sink);
        drive.frame();
        call(c.hash, c.slots);
        ASSERT_EQ(sink.lines.size(), 2u) << c.name;
        EXPECT_EQ(sink.lines[1], c.line) << c.name;
    }
}

TEST(TracePrinter, SpellsSpeedsAsTheGameReportsThem) {
    const struct {
        float speed;
        const char *text;
    } cases[] = {{0, "0"},
                 {-2.5f, "-2.5"},
                 {1e30f, "1e+30"},
                 {0.1f, "0.1"},
                 {std::numeric_limits<float>::quiet_NaN(), "nan"},
                 {-std::numeric_limits<float>::infinity(), "-inf"}};
    for (const auto &c : cases) {
        LineSink sink;
        SimDrive drive(sink);
        drive.frameAt(c.speed);
        // The returned value is dropped because the trace line is what counts. Comparing text also
        // lets the NaN row work, as NaN equals nothing, itself included.
        drive.host.entitySpeed(7);
        ASSERT_EQ(sink.lines.size(), 2u);
        EXPECT_EQ(sink.lines[1], std::string("entitySpeed 7 -> ") + c.text);
    }
}

} // namespace
