#include "sim/fiber.h"

#include <windows.h>

namespace {

constexpr SIZE_T stackSize = 1 << 20;

LPVOID simulatorFiber = nullptr;
LPVOID scriptFiber = nullptr;
void (*scriptEntry)() = nullptr;

void WINAPI runScript(LPVOID) {
    scriptEntry();
    // A script that returns has nothing left to run: park on the simulator.
    for (;;) yieldScriptFiber();
}

} // namespace

bool createScriptFiber(void (*entry)()) {
    // The thread becomes a fiber once; a script made after a reload reuses it.
    if (simulatorFiber == nullptr) simulatorFiber = ConvertThreadToFiber(nullptr);
    if (simulatorFiber == nullptr) return false;
    scriptEntry = entry;
    scriptFiber = CreateFiber(stackSize, runScript, nullptr); // until deleteScriptFiber
    return scriptFiber != nullptr;
}

void deleteScriptFiber() {
    if (scriptFiber == nullptr) return;
    DeleteFiber(scriptFiber);
    scriptFiber = nullptr;
    scriptEntry = nullptr;
}

void resumeScriptFiber() { SwitchToFiber(scriptFiber); }

void yieldScriptFiber() { SwitchToFiber(simulatorFiber); }
