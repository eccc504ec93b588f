// The simulated host: answers the plugin's seven primitives from the current
// frame of a scenario and writes down, one trace line each, what it was asked.
// A fake world, not a second plugin: it holds no gearbox rules of its own.
#pragma once

#include "sim/scenario.h"

#include <cstdint>
#include <string>

using SimScript = void (*)();

// The frame the world answers from; tick is GetTickCount's value throughout.
void simBeginFrame(const WorldState &world, std::uint32_t tick, std::uint64_t number);

// What scriptWait does once it has traced the call: hand control back to the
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

// Shows every trace line, without its line feed, to `tap` as well; null: none.
void simSetTraceTap(void (*tap)(const std::string &line));

// Whether the trace goes to standard output (it does unless told otherwise);
// the tap sees every line either way.
void simPrintTrace(bool print);

// Writes what is buffered of the trace to standard output.
void simFlushTrace();
// The errno of the first write of the trace that failed, or 0: after it,
// nothing more of the trace is written.
int simTraceWriteError();
// Throws away what is buffered of the trace, for a program that judges the
// trace through its tap instead of printing it.
void simDiscardTrace();
