// The simulated host: answers the plugin's seven primitives from the current
// frame of a scenario and hands each call, as an event, to its sinks (the
// trace printer, the summary, the picture). A fake world, not a second plugin:
// it holds no gearbox rules of its own.
#pragma once

#include "sim/scenario.h"
#include "sim/trace_event.h"

#include <cstdint>
#include <vector>

using SimScript = void (*)();

// The frame the world answers from; tick is GetTickCount's value throughout.
void simBeginFrame(const WorldState &world, std::uint32_t tick, std::uint64_t number);

// What scriptWait does once its sinks have the call: hand control back to the
// simulator's driver loop.
void simSetYield(void (*yield)());

SimScript simRegisteredScript();
void *simRegisteredModule();
// Forgets the registered script and its module, as a host does when it drops
// a plugin's script before unloading the plugin.
void simDropScript();

// The primitives, as the plugin sees them.
void simScriptRegister(void *module, SimScript script);
void simScriptWait(std::uint32_t milliseconds);
void simNativeInit(std::uint64_t hash);
void simNativePush64(std::uint64_t value);
std::uint64_t *simNativeCall();
std::int16_t simGetAsyncKeyState(int virtualKey);
std::uint32_t simGetTickCount();

// The sinks that take every event from now on, in this order; none: the
// calls go unrecorded.
void simSetSinks(std::vector<TraceSink *> sinks);
