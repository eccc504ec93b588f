#include "sim/sim_host.h"

#include "sim/game_operations.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Set in the high half of every result slot, so a plugin that reads more than
// the first 32 bits of a result shows it in the trace.
constexpr std::uint64_t resultSlotGarbage = 0xA5A5A5A500000000;

struct Simulation {
    WorldState world;
    std::uint32_t tick = firstFrameTick;
    SimScript script = nullptr;
    void *module = nullptr;
    void (*yield)() = nullptr;
    bool callOpen = false;
    std::uint64_t hash = 0;
    std::vector<std::uint64_t> arguments;
    std::uint64_t resultSlot[3] = {};
    std::string trace;
    void (*traceTap)(const std::string &line) = nullptr;
    bool printTrace = true;
    int writeError = 0; // errno of the first failed write of the trace
};

Simulation sim;

void emit(const std::string &line) {
    if (sim.traceTap != nullptr) sim.traceTap(line);
    if (!sim.printTrace) return;
    sim.trace += line;
    sim.trace += '\n';
    if (sim.trace.size() > (1u << 16)) simFlushTrace();
}

std::string hex64(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016" PRIx64, value);
    return text;
}

std::string integerText(std::int32_t value) { return std::to_string(value); }

// C's %g of the single-precision value, spelt the same on every platform.
std::string floatText(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::int32_t lowInteger(std::uint64_t slot) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(slot));
}

float lowFloat(std::uint64_t slot) {
    const auto bits = static_cast<std::uint32_t>(slot);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string argumentText(ArgumentKind kind, std::uint64_t slot) {
    if (kind == ArgumentKind::Text) {
        const char *text = reinterpret_cast<const char *>(static_cast<std::uintptr_t>(slot));
        return text == nullptr ? std::string("null") : "\"" + std::string(text) + "\"";
    }
    if ((slot >> 32) != 0) return hex64(slot);
    return kind == ArgumentKind::Float ? floatText(lowFloat(slot)) : integerText(lowInteger(slot));
}

bool contains(const std::vector<std::int32_t> &values, std::int32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

std::int32_t integerAnswer(Answer answer) {
    const std::vector<std::uint64_t> &args = sim.arguments;
    switch (answer) {
    case Answer::Character: return sim.world.character;
    case Answer::InVehicle: return sim.world.inVehicle;
    case Answer::Vehicle: return sim.world.vehicle;
    case Answer::Stopped: return sim.world.stopped;
    case Answer::ControlJustPressed:
        return args.size() == 2 && args[0] == 2 &&
                       contains(sim.world.padControls, lowInteger(args[1]))
                   ? 1
                   : 0;
    case Answer::Speed:
    case Answer::None: break;
    }
    return 0;
}

} // namespace

void simBeginFrame(const WorldState &world, std::uint32_t tick, std::uint64_t number) {
    sim.world = world;
    sim.tick = tick;
    emit("frame " + std::to_string(number));
}

void simSetYield(void (*yield)()) { sim.yield = yield; }
void simSetTraceTap(void (*tap)(const std::string &line)) { sim.traceTap = tap; }
void simPrintTrace(bool print) { sim.printTrace = print; }
SimScript simRegisteredScript() { return sim.script; }
void *simRegisteredModule() { return sim.module; }

void simDropScript() {
    sim.script = nullptr;
    sim.module = nullptr;
}

void simScriptRegister(void *module, SimScript script) {
    sim.module = module;
    sim.script = script;
    emit("scriptRegister");
}

void simScriptWait(std::uint32_t milliseconds) {
    emit("scriptWait " + std::to_string(milliseconds));
    if (sim.yield != nullptr) sim.yield();
}

void simNativeInit(std::uint64_t hash) {
    sim.callOpen = true;
    sim.hash = hash;
    sim.arguments.clear();
}

void simNativePush64(std::uint64_t value) { sim.arguments.push_back(value); }

std::uint64_t *simNativeCall() {
    const GameOperationInfo *operation = sim.callOpen ? findGameOperation(sim.hash) : nullptr;
    std::uint32_t result = 0;
    std::string line;
    if (operation == nullptr) {
        line = "native " + hex64(sim.hash);
        for (std::uint64_t slot : sim.arguments) line += " " + hex64(slot);
        line += " -> ?";
    } else {
        line = operation->name;
        for (std::size_t i = 0; i < sim.arguments.size(); ++i) {
            const ArgumentKind kind =
                i < operation->argumentCount ? operation->arguments[i] : ArgumentKind::Integer;
            line += " " + (i < operation->argumentCount ? argumentText(kind, sim.arguments[i])
                                                        : hex64(sim.arguments[i]));
        }
        if (operation->result == ResultKind::Float) {
            std::memcpy(&result, &sim.world.speed, sizeof result);
            line += " -> " + floatText(sim.world.speed);
        } else if (operation->result == ResultKind::Integer) {
            const std::int32_t answer = integerAnswer(operation->answer);
            result = static_cast<std::uint32_t>(answer);
            line += " -> " + integerText(answer);
        }
    }
    emit(line);
    sim.callOpen = false;
    sim.resultSlot[0] = resultSlotGarbage | result;
    return sim.resultSlot;
}

std::int16_t simGetAsyncKeyState(int virtualKey) {
    std::uint16_t state = 0;
    if (contains(sim.world.heldKeys, virtualKey))
        state = 0x8000;
    else if (contains(sim.world.tappedKeys, virtualKey))
        state = 0x0001;
    char text[48];
    std::snprintf(text, sizeof text, "GetAsyncKeyState %d -> 0x%04x", virtualKey, state);
    emit(text);
    return static_cast<std::int16_t>(state);
}

std::uint32_t simGetTickCount() {
    emit("GetTickCount -> " + std::to_string(sim.tick));
    return sim.tick;
}

void simFlushTrace() {
    // Once a write has failed the trace is cut anyway: the rest is dropped.
    if (sim.writeError == 0) {
        errno = 0;
        if (std::fwrite(sim.trace.data(), 1, sim.trace.size(), stdout) != sim.trace.size() ||
            std::fflush(stdout) != 0)
            sim.writeError = errno != 0 ? errno : EIO;
    }
    sim.trace.clear();
}

int simTraceWriteError() { return sim.writeError; }

void simDiscardTrace() { sim.trace.clear(); }
