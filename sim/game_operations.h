// The game operations the simulated host knows, written down here on their
// own rather than borrowed from the plugin: a wrong hash in the plugin then
// shows in the trace as "native 0x..." instead of passing unnoticed.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ArgumentKind : std::uint8_t { Integer, Float, Text };
enum class ResultKind : std::uint8_t { None, Integer, Float };

// The operations, in the table's order; what the world answers for one whose
// result is read follows from which it is.
enum class GameOperation : std::uint8_t {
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
    Count,
};

struct GameOperationInfo {
    GameOperation id;
    const char *name;
    std::uint64_t hash;
    std::size_t argumentCount;
    ArgumentKind arguments[3];
    ResultKind result;
};

// Null when the hash is not one of the known operations.
const GameOperationInfo *findGameOperation(std::uint64_t hash);
const GameOperationInfo &gameOperation(GameOperation id);
