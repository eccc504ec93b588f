/*
 * Runs the transmission's pass against a recording host that answers from plain fields and logs
 * each call as text, so a test can check both the state left behind and the calls made. The test
 * owns the TransmissionState and hands it in again for the next pass, which is how gear, switch
 * and held keys carry over. A pass asks the pad control first and the Right arrow only if the pad
 * says no. Later tests call the keyboard switch alone, with its own record, to pin down the order
 * of its reads and its clock arithmetic.
 */
#include "recording_host.h"
#include "transmission/transmission_switch.h"
#include "transmission/transmission_tick.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;
// Appears as 39 in the logged GetAsyncKeyState calls.
constexpr int rightArrow = 0x27;

TEST(Transmission, StartsOnInFirstWithTheClutchUp) {
    const TransmissionState state;
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.gear, Gear::First);
    EXPECT_FALSE(state.clutchHeld);
}

TEST(Transmission, FirstPassWithoutSwitchRunsTheEngagedPassInFirst) {
    RecordingHost host;
    TransmissionState state;
    transmissionTick(host, usualKeys(), state);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(host.callsStartingWith("addSubtitleText"), Calls{"addSubtitleText \"Gear: 1\""});
    EXPECT_EQ(host.callsStartingWith("setEntityMaxSpeed"), Calls{capCall(Gear::First)});
}

TEST(Transmission, SwitchingOffInThirdLiftsTheCapAndResetsTheGearInThatPass) {
    RecordingHost host;
    host.padControls = {190};
    // The clutch and the fourth gear.
    host.heldKeys = {16, 52}; // ignored while off
    TransmissionState state;
    state.gear = Gear::Third;
    state.clutchHeld = true;
    transmissionTick(host, usualKeys(), state);

    // The complete log, so it also proves what is absent: no key is polled, neither the arrow,
    // since the pad fired, nor the clutch and gears. The vehicle is looked up anew for the cap.
    const Calls expected = {
        "isControlJustPressed 2 190 -> 1",
        "beginSubtitle \"STRING\"",
        "addSubtitleText \"Korvane ~r~Disabled~w~!\"",
        "endSubtitle 2500 1",
        "playerCharacter -> 1",
        "vehicleCharacterIsUsing 1 -> 7",
        "setEntityMaxSpeed 7 9999",
    };
    EXPECT_EQ(host.calls, expected);
    EXPECT_FALSE(state.enabled);
    EXPECT_EQ(state.gear, Gear::First);
    EXPECT_TRUE(state.clutchHeld); // left for the next engaged pass to poll
}

TEST(Transmission, WhileOffEveryPassCapsWhateverHandleComesBackAndReadsNoKey) {
    RecordingHost host;
    host.inVehicle = 0;
    // With no vehicle the handle is 0, and the cap is still sent to it in each pass.
    host.vehicle = 0;
    host.heldKeys = {16, 50};
    TransmissionState state;
    state.enabled = false;
    for (int pass = 0; pass < 3; ++pass) transmissionTick(host, usualKeys(), state);
    // Parentheses, not braces: three copies of one string.
    EXPECT_EQ(host.callsStartingWith("setEntityMaxSpeed"), Calls(3, "setEntityMaxSpeed 0 9999"));
    EXPECT_TRUE(host.callsStartingWith("isCharacterInAnyVehicle").empty());
    // Only the switch key is polled, so the held clutch and second gear cannot change the gear.
    EXPECT_EQ(host.callsStartingWith("GetAsyncKeyState"),
              Calls(3, "GetAsyncKeyState 39 -> 0x0000"));
    EXPECT_EQ(state.gear, Gear::First);
}

TEST(Transmission, SwitchingOnShowsEnabledThenRunsTheEngagedPassAtOnce) {
    RecordingHost host;
    host.padControls = {190};
    TransmissionState state;
    state.enabled = false;
    // One pass both switches on and does the engaged work, hence two subtitles and a cap without a
    // second tick.
    transmissionTick(host, usualKeys(), state);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(host.callsStartingWith("addSubtitleText"),
              (Calls{"addSubtitleText \"Korvane ~g~Enabled~w~!\"", "addSubtitleText \"Gear: 1\""}));
    EXPECT_EQ(host.callsStartingWith("setEntityMaxSpeed"), Calls{capCall(Gear::First)});
}

TEST(Transmission, SwitchOnTwoPassesInARowFromThird) {
    RecordingHost host;
    // Stays pressed for both passes, and the pad control toggles in each, unlike the keyboard
    // switch, which needs a release in between.
    host.padControls = {190};
    TransmissionState state;
    state.gear = Gear::Third;
    transmissionTick(host, usualKeys(), state);
    transmissionTick(host, usualKeys(), state);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(host.callsStartingWith("addSubtitleText"),
              (Calls{"addSubtitleText \"Korvane ~r~Disabled~w~!\"",
                     "addSubtitleText \"Korvane ~g~Enabled~w~!\"", "addSubtitleText \"Gear: 1\""}));
    // The cap after switching on is that of First, not Third, because the pass that switched off
    // had reset the gear.
    EXPECT_EQ(host.callsStartingWith("setEntityMaxSpeed"),
              (Calls{"setEntityMaxSpeed 7 9999", capCall(Gear::First)}));
}

// The Right arrow: one toggle per press, tested only when the pad says no.
TEST(KeyboardSwitch, OnePressTogglesOnceHoweverLongItIsHeld) {
    RecordingHost host;
    TransmissionState state;
    host.heldKeys = {rightArrow};
    for (int pass = 0; pass < 5; ++pass) {
        transmissionTick(host, usualKeys(), state);
        host.tick += 16;
    }
    EXPECT_FALSE(state.enabled);
    // The longer prefix leaves out the "Gear:" subtitles of engaged passes.
    EXPECT_EQ(host.callsStartingWith("addSubtitleText \"Korvane"),
              Calls{"addSubtitleText \"Korvane ~r~Disabled~w~!\""});

    // One pass must see the key up before another press can count; that pass is what rearms the
    // switch.
    host.heldKeys.clear();
    transmissionTick(host, usualKeys(), state);
    host.heldKeys = {rightArrow};
    transmissionTick(host, usualKeys(), state);
    EXPECT_TRUE(state.enabled);
}

TEST(KeyboardSwitch, HeldPastTheWindowStillTogglesOnlyOnce) {
    RecordingHost host;
    KeyboardSwitch record;
    host.heldKeys = {rightArrow};
    EXPECT_TRUE(keyboardSwitchFires(host, record));
    // Both sides of the 5000 ms window that starts at tick 100000. Inside it the fired flag holds
    // the switch back; from 105000 on the time test fails too.
    for (std::uint32_t elapsed : {100u, 4999u, 5000u, 60000u}) {
        host.tick = 100000 + elapsed;
        EXPECT_FALSE(keyboardSwitchFires(host, record)) << elapsed;
    }
}

TEST(KeyboardSwitch, TestsKeyThenClockThenFlag) {
    RecordingHost host;
    KeyboardSwitch record;
    EXPECT_FALSE(keyboardSwitchFires(host, record));
    EXPECT_EQ(host.calls, Calls{"GetAsyncKeyState 39 -> 0x0000"}); // key up: the clock is not read

    host.calls.clear();
    host.heldKeys = {rightArrow};
    EXPECT_TRUE(keyboardSwitchFires(host, record));
    EXPECT_EQ(host.calls, (Calls{"GetAsyncKeyState 39 -> 0x8000", "GetTickCount -> 100000"}));
    // The press is stamped with the clock value just read, and the flag is set in the same call.
    EXPECT_EQ(record.pressStart, 100000u);
    EXPECT_NE(record.fired, 0u);
}

// A new press fires if its tick T is below T + 5000, taken modulo 2 to the 32nd. That fails only
// when the sum wraps, which happens in the last 5000 ticks before the clock starts over.
TEST(KeyboardSwitch, ComparesUnsignedWithAWrappingSum) {
    const struct {
        std::uint32_t pressTick;
        bool fires;
    } cases[] = {
        {0, true},
        {4294962295u, true},  // T + 5000 is exactly 4294967295
        {4294962296u, false}, // the sum wraps to 0: nothing is below it
        {4294967295u, false}, // wraps to 4999, and the clock is far above it
    };
    for (const auto &c : cases) {
        RecordingHost host;
        // A new record for each row, since one that has fired would stay silent while the key is
        // held.
        KeyboardSwitch record;
        host.heldKeys = {rightArrow};
        host.tick = c.pressTick;
        EXPECT_EQ(keyboardSwitchFires(host, record), c.fires) << c.pressTick;
    }
}

TEST(KeyboardSwitch, NotPolledWhenThePadControlFires) {
    RecordingHost host;
    host.padControls = {190};
    host.heldKeys = {rightArrow};
    TransmissionState state;
    transmissionTick(host, usualKeys(), state);
    EXPECT_FALSE(state.enabled); // one toggle, not two
    EXPECT_TRUE(host.callsStartingWith("GetAsyncKeyState 39").empty());

    // The key was held through the pad's pass: it fires on the first poll.
    host.padControls.clear();
    // The pad's pass never looked at the key, so its record still takes this as a new press and
    // toggles back on.
    transmissionTick(host, usualKeys(), state);
    EXPECT_TRUE(state.enabled);
}

} // namespace
