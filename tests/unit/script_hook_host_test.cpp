// The production GameHost against recording primitives: hashes, argument
// slots, result slots, keys and clock, exactly as the script host sees them.
#include "host/host_primitives.h"
#include "host/script_hook_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

// One operation as the primitives saw it: nativeInit opens the record with the hash, and each
// nativePush64 adds a slot to the newest one.
struct Invocation {
    UINT64 hash;
    std::vector<UINT64> slots;
};

std::vector<Invocation> invocations;
std::vector<std::string> events; // primitive calls in order, for interleaving checks
// nativeCall hands out this same address each time, so an answer stays in force for every
// operation until a test sets another.
UINT64 resultSlot[3];
std::map<int, short> keyStates;
// Not reset by SetUp: a test that reads the clock sets it first.
DWORD tick;
std::vector<int> keyPolls;

// Fills the high half with ones so that a host reading all 64 bits would be caught: answer(42)
// stores 0xFFFFFFFF0000002A, of which only 0x2A is the result.
void answer(std::uint32_t low) { resultSlot[0] = 0xFFFFFFFF00000000ull | low; }

// Copies the bits instead of converting the number: 12.5f goes into the slot as 0x41480000, not as
// 12.
void answerFloat(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    answer(bits);
}

class ScriptHookHostTest : public ::testing::Test {
  protected:
    // The recorders are globals shared by all tests in the program, so each test has to start them
    // empty. Until a test says otherwise, operations answer 0.
    void SetUp() override {
        invocations.clear();
        events.clear();
        keyStates.clear();
        keyPolls.clear();
        answer(0);
    }
    GameHost &host = scriptHookHost();
};

// Integers are widened by filling with zeros, not with the sign: -1 must arrive as
// 0x00000000FFFFFFFF. Floats travel as their bits in the low half, so 46.0f is 0x42380000.
TEST_F(ScriptHookHostTest, EachOperationGoesOutWithItsHashAndWidenedSlots) {
    const UINT64 vehicle = 7;
    const struct {
        const char *name;
        // A plain function pointer, so the lambdas can capture nothing and spell the handle 7 out
        // themselves; `vehicle` serves only the expected slots.
        void (*call)(GameHost &);
        UINT64 hash;
        std::vector<UINT64> slots;
    } cases[] = {
        {"playerCharacter", [](GameHost &h) { h.playerCharacter(); }, 0xD80958FC74E988A6, {}},
        {"isCharacterInAnyVehicle",
         [](GameHost &h) { h.isCharacterInAnyVehicle(-1, 0); },
         0x997ABD671D25CA0B,
         {0x00000000FFFFFFFF, 0}},
        {"vehicleCharacterIsUsing",
         [](GameHost &h) { h.vehicleCharacterIsUsing(3); },
         0x6094AD011A2EA87D,
         {3}},
        {"entitySpeed", [](GameHost &h) { h.entitySpeed(7); }, 0xD5037BA82E12416F, {vehicle}},
        {"setEntityMaxSpeed",
         [](GameHost &h) { h.setEntityMaxSpeed(7, 46.0f); },
         0x0E46A3FCBDE2A1B1,
         {vehicle, 0x0000000042380000}},
        {"setEntityMaxSpeed 9999",
         [](GameHost &h) { h.setEntityMaxSpeed(7, 9999.0f); },
         0x0E46A3FCBDE2A1B1,
         {vehicle, 0x00000000461C3C00}},
        {"setVehicleEngineOn",
         [](GameHost &h) { h.setVehicleEngineOn(7, 0, 0); },
         0x2497C4717C8B881E,
         {vehicle, 0, 0}},
        {"isVehicleStopped",
         [](GameHost &h) { h.isVehicleStopped(7); },
         0x5721B434AD84D57A,
         {vehicle}},
        {"isControlJustPressed",
         [](GameHost &h) { h.isControlJustPressed(2, 190); },
         0x580417101DDB492F,
         {2, 190}},
        {"endSubtitle", [](GameHost &h) { h.endSubtitle(2500, 1); }, 0x9D77056A530643F6, {2500, 1}},
        {"top bit of a handle",
         [](GameHost &h) { h.isVehicleStopped(-2147483647 - 1); },
         0x5721B434AD84D57A,
         {0x0000000080000000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole table, so each row drops the record of the one before.
        invocations.clear();
        c.call(host);
        // Stops here if nothing was recorded, since the next lines index the first record.
        ASSERT_EQ(invocations.size(), 1u);
        EXPECT_EQ(invocations[0].hash, c.hash);
        EXPECT_EQ(invocations[0].slots, c.slots);
    }
}

TEST_F(ScriptHookHostTest, SubtitleIsThreeOperationsPassingAddressesNotCharacters) {
    // Kept in a named array because the second operation's slot is compared with this very
    // address, not with the text behind it.
    static const char notice[] = "Korvane ~g~Enabled~w~!";
    host.showSubtitle(notice);
    ASSERT_EQ(invocations.size(), 3u);
    EXPECT_EQ(invocations[0].hash, 0xB87A37EEB7FAA67Dull);
    ASSERT_EQ(invocations[0].slots.size(), 1u);
    // The host owns this literal and its address is not known here, so it is followed and compared
    // by content.
    EXPECT_STREQ(reinterpret_cast<const char *>(invocations[0].slots[0]), "STRING");
    EXPECT_EQ(invocations[1].hash, 0x6C188BE134E074AAull);
    EXPECT_EQ(invocations[1].slots, std::vector<UINT64>{reinterpret_cast<std::uintptr_t>(notice)});
    EXPECT_EQ(invocations[2].hash, 0x9D77056A530643F6ull);
    EXPECT_EQ(invocations[2].slots, (std::vector<UINT64>{2500, 1}));
}

TEST_F(ScriptHookHostTest, ResultsAreTheFirst32BitsOfTheSlot) {
    // As a signed 32-bit number 0xFFFFFFFE is -2.
    answer(0xFFFFFFFE);
    EXPECT_EQ(host.playerCharacter(), -2);
    answer(0);
    EXPECT_EQ(host.isVehicleStopped(1), 0); // the nonzero high half is not the result
    answerFloat(12.5f);
    EXPECT_EQ(host.entitySpeed(7), 12.5f);
}

TEST_F(ScriptHookHostTest, PlayerVehicleAsksCharacterThenVehicle) {
    // Both operations read the same slot, so 42 is first the character, passed on as the argument,
    // and then the vehicle returned.
    answer(42);
    EXPECT_EQ(host.playerVehicle(), 42);
    ASSERT_EQ(invocations.size(), 2u);
    EXPECT_EQ(invocations[0].hash, 0xD80958FC74E988A6ull);
    EXPECT_EQ(invocations[1].hash, 0x6094AD011A2EA87Dull);
    EXPECT_EQ(invocations[1].slots, std::vector<UINT64>{42});
}

TEST_F(ScriptHookHostTest, OperationsNeverInterleave) {
    host.playerVehicle();
    host.showSubtitle("Gear: 1");
    // Two operations for the vehicle, then three for the subtitle. An argument that needs an
    // operation of its own must be fetched before the outer nativeInit, or its init and call would
    // fall between the outer init and push.
    const std::vector<std::string> expected = {"init", "call", "init", "push", "call",
                                               "init", "push", "call", "init", "push",
                                               "call", "init", "push", "push", "call"};
    EXPECT_EQ(events, expected);
}

TEST_F(ScriptHookHostTest, KeyIsDownOnlyWhileBit15IsSet) {
    // The casts are needed because 0x8000 does not fit a short and braces refuse a narrowing
    // constant.
    keyStates = {{16, static_cast<short>(0x8000)}, {17, 0x0001}, {18, static_cast<short>(0x8001)}};
    EXPECT_TRUE(host.isKeyDown(16));
    EXPECT_FALSE(host.isKeyDown(17)); // pressed and released since the last poll
    EXPECT_TRUE(host.isKeyDown(18));
    EXPECT_FALSE(host.isKeyDown(19));
    EXPECT_FALSE(host.isKeyDown(0));
    EXPECT_EQ(keyPolls, (std::vector<int>{16, 17, 18, 19})); // 0 is never asked
}

TEST_F(ScriptHookHostTest, TickCountComesStraightFromTheClock) {
    tick = 4294967295u;
    EXPECT_EQ(host.tickCount(), 4294967295u);
    tick = 0;
    EXPECT_EQ(host.tickCount(), 0u);
}

} // namespace

// The primitives, as a host would supply them.
void scriptRegister(HINSTANCE, ScriptFunction) {}
void scriptWait(DWORD) { events.push_back("wait"); }
// Has to come before any push: nativePush64 writes to the last record and there is none until this
// adds it.
void nativeInit(UINT64 hash) {
    events.push_back("init");
    invocations.push_back({hash, {}});
}
void nativePush64(UINT64 value) {
    events.push_back("push");
    invocations.back().slots.push_back(value);
}
UINT64 *nativeCall() {
    events.push_back("call");
    return resultSlot;
}
// Takes the place of the system's function of that name. The key is noted before the lookup, so a
// poll of an unlisted key, which answers 0, is recorded too.
extern "C" short GetAsyncKeyState(int key) {
    keyPolls.push_back(key);
    const auto found = keyStates.find(key);
    return found == keyStates.end() ? short{0} : found->second;
}
extern "C" DWORD GetTickCount() { return tick; }
