/*
 * Runs single passes of gearboxTick against a host that answers from preset fields and writes each
 * call down as a line of text. A test sets speed, held keys and starting gear, runs the pass, then
 * compares the recorded lines and the state left behind. Since the lines keep their order, the
 * tests fix the sequence of a pass: clutch, vehicle test, speed, notice, cap, gear keys, stall
 * rules. The state is the one thing carried from pass to pass, so a test of several passes reuses
 * it and clears the recorded calls in between.
 */
#include "recording_host.h"
#include "transmission/gearbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The recorded calls print key codes in decimal, so w, 0x57 here, appears in the expected lines as
// 87.
constexpr int clutch = 16, first = 49, second = 50, third = 51, fourth = 52, w = 0x57;

TransmissionState inGear(Gear gear) {
    TransmissionState state;
    state.gear = gear;
    return state;
}

using Calls = std::vector<std::string>;

// The one test that compares a whole pass in a vehicle, so adding, dropping or moving any host
// call fails here first. The player and the vehicle are asked for again before each use, which is
// why the same pair of lines keeps returning.
TEST(Gearbox, PassCallByCallInSecondWithWHeldBelowTheFloor) {
    RecordingHost host;
    // Low enough for second gear's stall rule, which together with the held key gives the one
    // engine-off in the list.
    host.speed = 5.0f;
    host.heldKeys = {w};
    TransmissionState state = inGear(Gear::Second);
    state.clutchHeld = true; // stale from an earlier pass: the poll must overwrite it
    gearboxTick(host, usualKeys(), state);

    // The notice and the cap come before the gear keys, so they belong to the gear the pass began
    // with. The last line answers that the vehicle is not stopped, so the standstill rule ends
    // there and does not ask for accelerate again.
    const Calls expected = {
        "GetAsyncKeyState 16 -> 0x0000",
        "playerCharacter -> 1",
        "isCharacterInAnyVehicle 1 0 -> 1",
        "playerCharacter -> 1",
        "vehicleCharacterIsUsing 1 -> 7",
        "entitySpeed 7 -> 5",
        "beginSubtitle \"STRING\"",
        "addSubtitleText \"Gear: 2\"",
        "endSubtitle 2500 1",
        "playerCharacter -> 1",
        "vehicleCharacterIsUsing 1 -> 7",
        capCall(Gear::Second),
        "GetAsyncKeyState 49 -> 0x0000",
        "GetAsyncKeyState 50 -> 0x0000",
        "GetAsyncKeyState 51 -> 0x0000",
        "GetAsyncKeyState 52 -> 0x0000",
        "isControlJustPressed 2 208 -> 0",
        "GetAsyncKeyState 87 -> 0x8000",
        "playerCharacter -> 1",
        "vehicleCharacterIsUsing 1 -> 7",
        "setVehicleEngineOn 7 0 0",
        "playerCharacter -> 1",
        "vehicleCharacterIsUsing 1 -> 7",
        "isVehicleStopped 7 -> 0",
    };
    EXPECT_EQ(host.calls, expected);
    EXPECT_FALSE(state.clutchHeld);
    EXPECT_EQ(state.gear, Gear::Second);
}

TEST(Gearbox, OnFootPollsTheClutchAndDoesNothingElse) {
    RecordingHost host;
    host.inVehicle = 0;
    // Inside a vehicle these keys would select second gear. On foot the gear must stay in first,
    // and the polls of 50 and 87 must not even be made.
    host.heldKeys = {clutch, second, w};
    TransmissionState state;
    gearboxTick(host, usualKeys(), state);

    const Calls expected = {"GetAsyncKeyState 16 -> 0x8000", "playerCharacter -> 1",
                            "isCharacterInAnyVehicle 1 0 -> 0"};
    EXPECT_EQ(host.calls, expected);
    // The clutch is read before the vehicle test, so its state is up to date on foot too.
    EXPECT_TRUE(state.clutchHeld);
    EXPECT_EQ(state.gear, Gear::First);
}

TEST(Gearbox, NoticeAndCapFollowTheGearOfEachRow) {
    const struct {
        Gear gear;
        const char *notice;
    } rows[] = {
        {Gear::First, "addSubtitleText \"Gear: 1\""},
        {Gear::Second, "addSubtitleText \"Gear: 2\""},
        {Gear::Third, "addSubtitleText \"Gear: 3\""},
        {Gear::Fourth, "addSubtitleText \"Gear: 4\""},
    };
    // No key is held, so a pass can neither change gear nor stall, and the notice and cap seen are
    // those of the row's gear. Comparing with a list of one also shows that each is issued once.
    for (const auto &row : rows) {
        RecordingHost host;
        host.speed = 100.0f;
        TransmissionState state = inGear(row.gear);
        gearboxTick(host, usualKeys(), state);
        EXPECT_EQ(host.callsStartingWith("addSubtitleText"), Calls{row.notice});
        EXPECT_EQ(host.callsStartingWith("setEntityMaxSpeed"), Calls{capCall(row.gear)});
    }
}

// One engaged pass in a vehicle, and what it left behind.
struct GearCase {
    const char *name;
    Gear start;
    std::set<std::int32_t> held;
    KeyBindings keys;
    Gear gear;         // afterwards
    std::size_t waits; // of 75 ms
};

TEST(Gearbox, GearSelection) {
    // No key is bound here. Its row holds code 0 down along with two real keys, and still no gear
    // may be taken.
    KeyBindings unbound;
    KeyBindings sameCode = usualKeys();
    // Second and third now share code 50. Second is asked first, so pressing it gives second gear
    // and third cannot be reached.
    sameCode.ThirdGear = second;
    KeyBindings clutchOnGearKey = usualKeys();
    // Key 51 is now both the clutch and third gear: held alone, it is read as clutch down and then
    // as the gear key, so third is selected in the same pass.
    clutchOnGearKey.Clutch = third;

    const GearCase cases[] = {
        {"clutch and gear key in one pass",
         Gear::First,
         {clutch, third},
         usualKeys(),
         Gear::Third,
         1},
        {"gear key without clutch", Gear::First, {fourth}, usualKeys(), Gear::First, 0},
        {"clutch alone", Gear::Second, {clutch}, usualKeys(), Gear::Second, 0},
        {"any gear from any gear", Gear::Fourth, {clutch, first}, usualKeys(), Gear::First, 1},
        {"reselecting the same gear still waits",
         Gear::Second,
         {clutch, second},
         usualKeys(),
         Gear::Second,
         1},
        {"two gear keys: the earlier wins",
         Gear::First,
         {clutch, fourth, second},
         usualKeys(),
         Gear::Second,
         1},
        {"two gears on one code: the earlier",
         Gear::First,
         {clutch, second},
         sameCode,
         Gear::Second,
         1},
        {"clutch on a gear key selects it alone",
         Gear::First,
         {third},
         clutchOnGearKey,
         Gear::Third,
         1},
        {"everything unbound stays in first",
         Gear::First,
         {0, clutch, second},
         unbound,
         Gear::First,
         0},
    };
    for (const GearCase &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        host.speed = 100.0f;
        host.heldKeys = c.held;
        TransmissionState state = inGear(c.start);
        gearboxTick(host, c.keys, state);
        EXPECT_EQ(state.gear, c.gear);
        // Counted on its own because the loop below checks nothing when there was no wait.
        EXPECT_EQ(host.callsStartingWith("scriptWait").size(), c.waits);
        for (const std::string &wait : host.callsStartingWith("scriptWait"))
            EXPECT_EQ(wait, "scriptWait 75");
    }
}

TEST(Gearbox, WithTheClutchUpAllFourKeysArePolledAndNoneTaken) {
    RecordingHost host;
    host.heldKeys = {first, second, third, fourth};
    // Well above third gear's floor, so the pass does not get as far as asking for accelerate. At
    // a lower speed a poll of key 87 would join the list expected below.
    host.speed = 100.0f;
    TransmissionState state = inGear(Gear::Third);
    gearboxTick(host, usualKeys(), state);
    // The gear keys are polled although the clutch is up, and a pressed one does not end the
    // polling: only a selection does.
    const Calls polls = {"GetAsyncKeyState 16 -> 0x0000", "GetAsyncKeyState 49 -> 0x8000",
                         "GetAsyncKeyState 50 -> 0x8000", "GetAsyncKeyState 51 -> 0x8000",
                         "GetAsyncKeyState 52 -> 0x8000"};
    EXPECT_EQ(host.callsStartingWith("GetAsyncKeyState"), polls);
    EXPECT_EQ(state.gear, Gear::Third);
    EXPECT_TRUE(host.callsStartingWith("scriptWait").empty());
}

TEST(Gearbox, SelectionStopsPollingAndNewGearShowsOnlyNextPass) {
    RecordingHost host;
    host.heldKeys = {clutch, second, third};
    host.speed = 30.0f;
    TransmissionState state;
    gearboxTick(host, usualKeys(), state);
    // Second is taken at key 50, so key 51 is not asked about, even though it is held.
    EXPECT_TRUE(host.callsStartingWith("GetAsyncKeyState 51").empty());
    EXPECT_EQ(host.callsStartingWith("addSubtitleText"), Calls{"addSubtitleText \"Gear: 1\""});

    // Without this the first pass's notice and cap would still be in the list and the comparisons
    // for the second pass would fail.
    host.calls.clear();
    host.heldKeys.clear();
    gearboxTick(host, usualKeys(), state);
    EXPECT_EQ(host.callsStartingWith("addSubtitleText"), Calls{"addSubtitleText \"Gear: 2\""});
    EXPECT_EQ(host.callsStartingWith("setEntityMaxSpeed"), Calls{capCall(Gear::Second)});
}

// The stall rules: how many engine-offs one pass issues.
struct StallCase {
    const char *name;
    Gear gear;
    float speed;
    std::int32_t stopped;
    bool wHeld;
    bool padAccelerate;
    std::size_t engineOffs;
};

// A gear's stall floor, from the gearbox's table, so that the cases follow a
// change of its figures.
float floorOf(Gear gear) { return gearLimits[static_cast<int>(gear)].stallFloor; }

TEST(Gearbox, StallRules) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float secondFloor = floorOf(Gear::Second), thirdFloor = floorOf(Gear::Third);
    const float fourthFloor = floorOf(Gear::Fourth);
    // The floor itself counts as too slow: at the floor there is one engine-off, at 0.01 above it
    // none. The row with a speed that is not a number needs a test that asks whether the speed is
    // above the floor and negates the answer, since speed <= floor is false for such a value.
    // Second gear at a standstill breaks both rules and so gets two engine-offs, while first gear
    // is exempt from both.
    const StallCase cases[] = {
        {"second below the floor with W", Gear::Second, secondFloor - 4.0f, 0, true, false, 1},
        {"exactly at the floor counts", Gear::Second, secondFloor, 0, true, false, 1},
        {"just above the floor", Gear::Second, secondFloor + 0.01f, 0, true, false, 0},
        {"below the floor without accelerating", Gear::Second, secondFloor - 4.0f, 0, false, false,
         0},
        {"pad accelerate control counts", Gear::Third, thirdFloor - 2.0f, 0, false, true, 1},
        {"third at its floor", Gear::Third, thirdFloor, 0, true, false, 1},
        {"fourth at its floor", Gear::Fourth, fourthFloor, 0, true, false, 1},
        {"fourth above its floor", Gear::Fourth, fourthFloor + 1.0f, 0, true, false, 0},
        {"a speed that is not a number is at every floor", Gear::Fourth, nan, 0, true, false, 1},
        {"first has no floor", Gear::First, 0.0f, 0, true, false, 0},
        {"first at a standstill", Gear::First, 0.0f, 1, true, false, 0},
        {"second stopped: both rules fire", Gear::Second, 0.0f, 1, true, false, 2},
        {"stopped above the floor: standstill rule alone", Gear::Third, thirdFloor + 8.0f, 1, true,
         false, 1},
        {"stopped without accelerating", Gear::Second, 0.0f, 1, false, false, 0},
    };
    for (const StallCase &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost host;
        host.speed = c.speed;
        host.stopped = c.stopped;
        if (c.wHeld) host.heldKeys.insert(w);
        // 208 is the control number that appears in the recorded pad question, so this makes the
        // host answer yes to it.
        if (c.padAccelerate) host.padControls.insert(208);
        TransmissionState state = inGear(c.gear);
        gearboxTick(host, usualKeys(), state);
        const Calls offs = host.callsStartingWith("setVehicleEngineOn");
        EXPECT_EQ(offs.size(), c.engineOffs);
        for (const std::string &off : offs) EXPECT_EQ(off, "setVehicleEngineOn 7 0 0");
    }
}

TEST(Gearbox, AccelerateAsksThePadFirstAndTheKeyOnlyWhenThePadSaysNo) {
    RecordingHost host;
    // The key is not held here, and the single recorded call shows that a yes from the pad ends
    // the question without a key poll.
    host.padControls = {208};
    EXPECT_TRUE(accelerateRequested(host));
    EXPECT_EQ(host.calls, Calls{"isControlJustPressed 2 208 -> 1"});

    host.calls.clear();
    host.padControls.clear();
    host.heldKeys = {w};
    EXPECT_TRUE(accelerateRequested(host));
    // The extra parentheses keep the comma inside the braces from being read as one more macro
    // argument.
    EXPECT_EQ(host.calls,
              (Calls{"isControlJustPressed 2 208 -> 0", "GetAsyncKeyState 87 -> 0x8000"}));

    host.heldKeys.clear();
    EXPECT_FALSE(accelerateRequested(host));
}

TEST(Gearbox, FourthFromFirstJudgesTheOldSpeedAgainstTheNewFloor) {
    RecordingHost host;
    // Slow enough to stall in fourth but harmless in first, which has no floor. An engine-off
    // therefore shows that the new gear was judged with the speed read before the wait.
    host.speed = 11.0f;
    host.heldKeys = {clutch, fourth, w};
    // The world moves on during the wait; the pass keeps the speed it read.
    host.onWait = [&](std::uint32_t) {
        host.speed = 60.0f;
        host.vehicle = 8;
    };
    TransmissionState state;
    gearboxTick(host, usualKeys(), state);

    EXPECT_EQ(state.gear, Gear::Fourth);
    // The cap was set before the gear keys were read, so this pass still has first gear's;
    // fourth's comes with the next pass.
    EXPECT_EQ(host.callsStartingWith("setEntityMaxSpeed"), Calls{capCall(Gear::First)});
    EXPECT_EQ(host.callsStartingWith("entitySpeed").size(), 1u);
    // After the wait the in-vehicle test is not repeated and the new handle is used.
    EXPECT_EQ(host.callsStartingWith("setVehicleEngineOn"), Calls{"setVehicleEngineOn 8 0 0"});
    EXPECT_EQ(host.callsStartingWith("isCharacterInAnyVehicle").size(), 1u);
}

// In second at a standstill with W both stall rules fire, and nothing asked
// once is reused: each rule asks for accelerate itself, and each use of the
// vehicle asks for its handle again.
TEST(Gearbox, BothStallRulesAskAfreshForAccelerateAndHandles) {
    RecordingHost host;
    host.speed = 0.0f;
    // Set along with the speed because the host answers the two questions separately: the speed
    // trips the floor rule, this trips the standstill rule.
    host.stopped = 1;
    host.heldKeys = {w};
    TransmissionState state = inGear(Gear::Second);
    gearboxTick(host, usualKeys(), state);

    EXPECT_EQ(host.callsStartingWith("isControlJustPressed 2 208").size(), 2u);
    // The key is polled after each pad question that was answered no, so two rules make two polls.
    EXPECT_EQ(host.callsStartingWith("GetAsyncKeyState 87").size(), 2u);
    // speed, cap, two engine-offs and the standstill test: five vehicle asks,
    // plus the in-vehicle test's own character.
    EXPECT_EQ(host.callsStartingWith("vehicleCharacterIsUsing").size(), 5u);
    EXPECT_EQ(host.callsStartingWith("playerCharacter").size(), 6u);
}

} // namespace
