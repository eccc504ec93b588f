#include "host/script_hook_host.h"

#include "host/host_primitives.h"

#include <cstring>
#include <iterator>

namespace {

// The game operations in use. Each is invoked as one uninterrupted sequence:
// nativeInit with its hash, one nativePush64 per argument, nativeCall.
enum class GameOperation {
    PlayerCharacter,
    IsCharacterInAnyVehicle,
    VehicleCharacterIsUsing,
    EntitySpeed,
    SetEntityMaxSpeed,
    SetVehicleEngineOn,
    IsVehicleStopped,
    IsControlJustPressed,
    BeginSubtitle,
    AddSubtitleText,
    EndSubtitle,
    Count, // not an operation: how many there are
};

constexpr UINT64 gameOperationHash[] = {
    0xD80958FC74E988A6, // playerCharacter
    0x997ABD671D25CA0B, // isCharacterInAnyVehicle
    0x6094AD011A2EA87D, // vehicleCharacterIsUsing
    0xD5037BA82E12416F, // entitySpeed
    0x0E46A3FCBDE2A1B1, // setEntityMaxSpeed
    0x2497C4717C8B881E, // setVehicleEngineOn
    0x5721B434AD84D57A, // isVehicleStopped
    0x580417101DDB492F, // isControlJustPressed
    0xB87A37EEB7FAA67D, // beginSubtitle
    0x6C188BE134E074AA, // addSubtitleText
    0x9D77056A530643F6, // endSubtitle
};
static_assert(std::size(gameOperationHash) == static_cast<std::size_t>(GameOperation::Count),
              "one hash per game operation");

// Every argument travels in the low half of a zeroed 64-bit slot; integers are
// zero-extended, never sign-extended, and floats travel as their bit pattern.
UINT64 argumentSlot(std::int32_t value) { return static_cast<std::uint32_t>(value); }

UINT64 argumentSlot(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

UINT64 argumentSlot(const char *text) { return reinterpret_cast<std::uintptr_t>(text); }

template <typename... Arguments>
const UINT64 *invoke(GameOperation operation, Arguments... arguments) {
    nativeInit(gameOperationHash[static_cast<int>(operation)]);
    (nativePush64(argumentSlot(arguments)), ...);
    return nativeCall();
}

// Only the first 32 bits of the result slot are the result; the rest is
// whatever the host left there.
std::int32_t integerResult(const UINT64 *slot) {
    std::int32_t value = 0;
    std::memcpy(&value, slot, sizeof value);
    return value;
}

float floatResult(const UINT64 *slot) {
    float value = 0;
    std::memcpy(&value, slot, sizeof value);
    return value;
}

} // namespace

void ScriptHookHost::scriptWait(std::uint32_t milliseconds) { ::scriptWait(milliseconds); }

Handle ScriptHookHost::playerCharacter() {
    return integerResult(invoke(GameOperation::PlayerCharacter));
}
std::int32_t ScriptHookHost::isCharacterInAnyVehicle(Handle character, std::int32_t atGetIn) {
    return integerResult(invoke(GameOperation::IsCharacterInAnyVehicle, character, atGetIn));
}
Handle ScriptHookHost::vehicleCharacterIsUsing(Handle character) {
    return integerResult(invoke(GameOperation::VehicleCharacterIsUsing, character));
}
float ScriptHookHost::entitySpeed(Handle entity) {
    return floatResult(invoke(GameOperation::EntitySpeed, entity));
}
void ScriptHookHost::setEntityMaxSpeed(Handle entity, float speed) {
    invoke(GameOperation::SetEntityMaxSpeed, entity, speed);
}
void ScriptHookHost::setVehicleEngineOn(Handle vehicle, std::int32_t on, std::int32_t instantly) {
    invoke(GameOperation::SetVehicleEngineOn, vehicle, on, instantly);
}
std::int32_t ScriptHookHost::isVehicleStopped(Handle vehicle) {
    return integerResult(invoke(GameOperation::IsVehicleStopped, vehicle));
}
std::int32_t ScriptHookHost::isControlJustPressed(std::int32_t inputGroup, std::int32_t control) {
    return integerResult(invoke(GameOperation::IsControlJustPressed, inputGroup, control));
}
void ScriptHookHost::beginSubtitle(const char *textType) {
    invoke(GameOperation::BeginSubtitle, textType);
}
void ScriptHookHost::addSubtitleText(const char *text) {
    invoke(GameOperation::AddSubtitleText, text);
}
void ScriptHookHost::endSubtitle(std::int32_t milliseconds, std::int32_t drawImmediately) {
    invoke(GameOperation::EndSubtitle, milliseconds, drawImmediately);
}

// Bit 15 is "held now"; bit 0 ("pressed since the last poll") is ignored,
// so a tap between two polls is never seen.
bool ScriptHookHost::isKeyDown(std::int32_t virtualKey) {
    if (virtualKey == 0) return false;
    return (static_cast<unsigned>(GetAsyncKeyState(virtualKey)) & 0x8000u) != 0;
}

std::uint32_t ScriptHookHost::tickCount() { return GetTickCount(); }

namespace {

ScriptHookHost host;

} // namespace

ScriptHookHost &scriptHookHost() { return host; }
