// The stand-in ScriptHookV.dll: the five operations a plugin imports from the
// script host, each handed on to the program that bound the DLL. MinGW's
// linker exports them under the host's decorated names from
// host/ScriptHookV.def; MSVC decorates them so by itself.
#if defined(_MSC_VER)
#define KORVANE_HOST_IMPORT __declspec(dllexport)
#else
#define KORVANE_HOST_IMPORT
#endif
#define KORVANE_BUILDING_STAND_IN_HOST
#include "sim/windows/stand_in_host.h"

#include <cstdio>
#include <cstdlib>

namespace {

StandInHost bound = {};

// A plugin loaded by a program that never bound the DLL has no world to talk
// to: say so rather than jump through a null pointer.
template <typename Function> Function boundOrExit(Function function, const char *operation) {
    if (function == nullptr) {
        std::fprintf(stderr,
                     "ScriptHookV.dll (stand-in): %s called, but no program bound the host\n",
                     operation);
        std::exit(70);
    }
    return function;
}

} // namespace

extern "C" void standInHostBind(const StandInHost *host) { bound = *host; }

void scriptRegister(HINSTANCE module, ScriptFunction script) {
    boundOrExit(bound.scriptRegister, "scriptRegister")(module, script);
}
void scriptWait(DWORD milliseconds) { boundOrExit(bound.scriptWait, "scriptWait")(milliseconds); }
void nativeInit(UINT64 hash) { boundOrExit(bound.nativeInit, "nativeInit")(hash); }
void nativePush64(UINT64 value) { boundOrExit(bound.nativePush64, "nativePush64")(value); }
UINT64 *nativeCall() { return boundOrExit(bound.nativeCall, "nativeCall")(); }
