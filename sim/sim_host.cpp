/*
 * Answers a plugin's calls from one file-wide world and reports them to the sinks as events.
 * simBeginFrame copies in the state that game operations, key polls and tick reads answer from
 * until the next frame replaces it. A game call takes three steps, in order: simNativeInit opens
 * it with a hash, simNativePush64 adds argument slots, and simNativeCall looks up the hash,
 * answers and closes it. The shared state has no lock, so calls must come one at a time.
 */
#include "sim/sim_host.h"

#include "sim/game_operations.h"
#include "tools/key_file/virtual_keys.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Set in the high half of every result slot, so a plugin that reads more than
// the first 32 bits of a result shows it in the trace.
constexpr std::uint64_t resultSlotGarbage = 0xA5A5A5A500000000;

struct Simulation {
    WorldState world;
    std::uint64_t frame = 0;
    std::uint32_t tick = firstFrameTick;
    SimScript script = nullptr;
    void *module = nullptr;
    void (*yield)() = nullptr;
    bool callOpen = false;
    std::uint64_t hash = 0;
    std::vector<std::uint64_t> arguments;
    std::uint64_t resultSlot[3] = {};
    std::vector<TraceSink *> sinks;
};

// The one simulated world: the plugin's primitives carry no context.
Simulation sim;

// Stamps the event with the current frame number, which is why simBeginFrame sets sim.frame before
// it makes its Frame event.
TraceEvent event(TraceEventKind kind) {
    TraceEvent made;
    made.kind = kind;
    made.frame = sim.frame;
    return made;
}

void deliver(const TraceEvent &event) {
    for (TraceSink *sink : sim.sinks) sink->take(event);
}

bool contains(const std::vector<std::int32_t> &values, std::int32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// As Windows answers: the generic Shift, Ctrl or Alt is down while either
// side's key is, and was tapped when either side was.
bool polledIn(const std::vector<std::int32_t> &keys, int virtualKey) {
    return std::any_of(keys.begin(), keys.end(),
                       [&](std::int32_t held) { return downWhileHeld(virtualKey, held); });
}

std::int32_t integerAnswer(GameOperation operation) {
    const std::vector<std::uint64_t> &args = sim.arguments;
    switch (operation) {
    case GameOperation::PlayerCharacter: return sim.world.character;
    case GameOperation::IsCharacterInAnyVehicle: return sim.world.inVehicle;
    case GameOperation::VehicleCharacterIsUsing: return sim.world.vehicle;
    case GameOperation::IsVehicleStopped: return sim.world.stopped;
    case GameOperation::IsControlJustPressed:
        // The group is compared as a whole 64-bit slot, the control by its low 32 bits only: with
        // control 5 in padControls, slots 2 and 0x100000005 answer 1, while a group slot of
        // 0x100000002 answers 0.
        return args.size() == 2 && args[0] == 2 &&
                       contains(sim.world.padControls, slotInteger(args[1]))
                   ? 1
                   : 0;
    default: return 0;
    }
}

} // namespace

void simBeginFrame(const WorldState &world, std::uint32_t tick, std::uint64_t number) {
    sim.world = world;
    sim.tick = tick;
    sim.frame = number;
    TraceEvent frame = event(TraceEventKind::Frame);
    frame.world = &sim.world;
    deliver(frame);
}

void simSetYield(void (*yield)()) { sim.yield = yield; }
void simSetSinks(std::vector<TraceSink *> sinks) { sim.sinks = std::move(sinks); }
SimScript simRegisteredScript() { return sim.script; }
void *simRegisteredModule() { return sim.module; }

void simDropScript() {
    sim.script = nullptr;
    sim.module = nullptr;
}

void simScriptRegister(void *module, SimScript script) {
    sim.module = module;
    sim.script = script;
    deliver(event(TraceEventKind::ScriptRegister));
}

void simScriptWait(std::uint32_t milliseconds) {
    TraceEvent wait = event(TraceEventKind::ScriptWait);
    wait.value = milliseconds;
    deliver(wait);
    // Yields last, so that the wait is recorded under the frame it ends; with no yield set, the
    // wait returns at once.
    if (sim.yield != nullptr) sim.yield();
}

void simNativeInit(std::uint64_t hash) {
    sim.callOpen = true;
    sim.hash = hash;
    sim.arguments.clear();
}

void simNativePush64(std::uint64_t value) { sim.arguments.push_back(value); }

std::uint64_t *simNativeCall() {
    TraceEvent call = event(TraceEventKind::GameCall);
    call.operation = sim.callOpen ? findGameOperation(sim.hash) : nullptr;
    call.hash = sim.hash;
    call.arguments = sim.arguments.data();
    call.argumentCount = sim.arguments.size();
    if (call.operation != nullptr && call.operation->result == ResultKind::Float)
        call.answer = static_cast<std::uint32_t>(floatSlot(sim.world.speed));
    else if (call.operation != nullptr && call.operation->result == ResultKind::Integer)
        call.answer = static_cast<std::uint32_t>(integerAnswer(call.operation->id));
    deliver(call);
    // Closed here, so a further call without simNativeInit finds no operation: it is recorded as
    // unknown, under the last hash, and answers 0.
    sim.callOpen = false;
    // An answer of 1 comes back as 0xA5A5A5A500000001. The array is shared by all calls, so the
    // next one overwrites this result.
    sim.resultSlot[0] = resultSlotGarbage | call.answer;
    return sim.resultSlot;
}

std::int16_t simGetAsyncKeyState(int virtualKey) {
    TraceEvent poll = event(TraceEventKind::KeyPoll);
    poll.key = virtualKey;
    // Held wins over tapped: a key in both lists answers 0x8000 without the tapped bit, which the
    // caller receives as the negative value -32768.
    if (polledIn(sim.world.heldKeys, virtualKey))
        poll.keyState = 0x8000;
    else if (polledIn(sim.world.tappedKeys, virtualKey))
        poll.keyState = 0x0001;
    deliver(poll);
    return static_cast<std::int16_t>(poll.keyState);
}

std::uint32_t simGetTickCount() {
    TraceEvent read = event(TraceEventKind::TickRead);
    read.value = sim.tick;
    deliver(read);
    return sim.tick;
}
