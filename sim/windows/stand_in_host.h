// The stand-in ScriptHookV.dll and the program that drives it. The DLL exports
// the host's five operations under their decorated names and passes each call
// on to the functions that the program binds into it, so that the simulated
// world and its trace live in the program, as they do on Linux.
#pragma once

#include "host/host_primitives.h"

struct StandInHost {
    void (*scriptRegister)(HINSTANCE module, ScriptFunction script);
    void (*scriptWait)(DWORD milliseconds);
    void (*nativeInit)(UINT64 hash);
    void (*nativePush64)(UINT64 value);
    UINT64 *(*nativeCall)();
};

#if defined(KORVANE_BUILDING_STAND_IN_HOST)
#define KORVANE_STAND_IN_API __declspec(dllexport)
#else
#define KORVANE_STAND_IN_API __declspec(dllimport)
#endif

// Binds the DLL to the program's world. The DLL keeps a copy of the table.
extern "C" KORVANE_STAND_IN_API void standInHostBind(const StandInHost *host);
