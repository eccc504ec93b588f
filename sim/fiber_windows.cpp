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
    simulatorFiber = ConvertThreadToFiber(nullptr);
    if (simulatorFiber == nullptr) return false;
    scriptEntry = entry;
    scriptFiber = CreateFiber(stackSize, runScript, nullptr); // lives as long as the process
    return scriptFiber != nullptr;
}

void resumeScriptFiber() { SwitchToFiber(scriptFiber); }

void yieldScriptFiber() { SwitchToFiber(simulatorFiber); }
