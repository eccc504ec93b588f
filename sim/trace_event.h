// One call of the plugin to the simulated host, as data: what was called,
// with what, what the world answered, in which frame. The host hands each to
// its sinks (the trace printer, the summary, the picture); only the printer
// turns it into words, the others read its fields.
#pragma once

#include "sim/game_operations.h"
#include "sim/scenario.h"
#include "tools/failure/failure.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

enum class TraceEventKind : std::uint8_t {
    ScriptRegister,
    Frame,      // a frame begins
    ScriptWait, // the script hands control back; the frame ends
    GameCall,   // a game operation, known or not
    KeyPoll,    // GetAsyncKeyState
    TickRead,   // GetTickCount
};

struct TraceEvent {
    TraceEventKind kind = TraceEventKind::ScriptRegister;
    std::uint64_t frame = 0; // the frame it happens in, from 1; 0 before the first
    // Frame: the world the frame answers from.
    const WorldState *world = nullptr;
    // ScriptWait: the wait in ms; TickRead: the tick answered.
    std::uint32_t value = 0;
    // KeyPoll: the key asked; its state answered (0x8000 down, 0x0001 tapped).
    std::int32_t key = 0;
    std::uint16_t keyState = 0;
    // GameCall: the operation, null for a hash the simulator does not know;
    // the argument slots as pushed; the low 32 bits of the result answered,
    // when the operation has one.
    const GameOperationInfo *operation = nullptr;
    std::uint64_t hash = 0;
    const std::uint64_t *arguments = nullptr;
    std::size_t argumentCount = 0;
    std::uint32_t answer = 0;
};

// Takes the events of a run, one at a time, as they happen. An event's
// pointers (`world`, `operation` aside, `arguments` and the texts its slots
// point to) are valid only while take() runs: a sink that keeps what they
// show copies it.
struct TraceSink {
    virtual ~TraceSink() = default;
    virtual void take(const TraceEvent &event) = 0;
    // Writes on what it holds so far, so that a message of the run's lands
    // after it.
    virtual void flush() {}
    // Whether its output can no longer be written: the drive stops.
    virtual bool broken() const { return false; }
    // Once the drive is over: writes the rest, and says what failed.
    virtual Failure finish() { return {}; }
};

inline bool isCall(const TraceEvent &event, GameOperation id) {
    return event.kind == TraceEventKind::GameCall && event.operation != nullptr &&
           event.operation->id == id;
}

// A slot's value as the game reads it: the low 32 bits.
inline std::int32_t slotInteger(std::uint64_t slot) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(slot));
}
inline float slotFloat(std::uint64_t slot) {
    const auto bits = static_cast<std::uint32_t>(slot);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline const char *slotText(std::uint64_t slot) {
    return reinterpret_cast<const char *>(static_cast<std::uintptr_t>(slot));
}

// The slots a host pushes for each kind of argument.
inline std::uint64_t integerSlot(std::int32_t value) { return static_cast<std::uint32_t>(value); }
inline std::uint64_t floatSlot(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
inline std::uint64_t textSlot(const char *text) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text));
}

// The slot of argument `i` of a game call, or 0 (null) where the call has fewer.
inline std::uint64_t argumentOf(const TraceEvent &event, std::size_t i) {
    return i < event.argumentCount ? event.arguments[i] : 0;
}
