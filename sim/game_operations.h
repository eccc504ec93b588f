// The game operations the simulated host knows, written down here on their
// own rather than borrowed from the plugin: a wrong hash in the plugin then
// shows in the trace as "native 0x..." instead of passing unnoticed.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ArgumentKind : std::uint8_t { Integer, Float, Text };
enum class ResultKind : std::uint8_t { None, Integer, Float };

// What the world answers for an operation whose result is read.
enum class Answer : std::uint8_t {
    None,
    Character,
    InVehicle,
    Vehicle,
    Speed,
    Stopped,
    ControlJustPressed,
};

struct GameOperationInfo {
    const char *name;
    std::uint64_t hash;
    std::size_t argumentCount;
    ArgumentKind arguments[3];
    ResultKind result;
    Answer answer;
};

// Null when the hash is not one of the known operations.
const GameOperationInfo *findGameOperation(std::uint64_t hash);
