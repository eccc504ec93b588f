/*
 * Runs the script as a coroutine on a heap stack of its own: resume and yield each save the
 * running context and switch to the other, so control comes back just after the call that gave it
 * away. The state is file-wide, so one script fiber exists at a time.
 */
#include "sim/fiber.h"

#include <cstdlib>
#include <ucontext.h>

namespace {

constexpr std::size_t stackSize = 1 << 20;

ucontext_t simulatorContext;
ucontext_t scriptContext;
void *scriptStack = nullptr;
void (*scriptEntry)() = nullptr;

void runScript() {
    scriptEntry();
    // A script that returns has nothing left to run: park on the simulator.
    for (;;) yieldScriptFiber();
}

} // namespace

bool createScriptFiber(void (*entry)()) {
    deleteScriptFiber();
    scriptStack = std::malloc(stackSize); // until deleteScriptFiber
    if (scriptStack == nullptr || getcontext(&scriptContext) != 0) return false;
    scriptEntry = entry;
    scriptContext.uc_stack.ss_sp = scriptStack;
    scriptContext.uc_stack.ss_size = stackSize;
    scriptContext.uc_link = nullptr;
    makecontext(&scriptContext, runScript, 0);
    return true;
}

void resumeScriptFiber() { swapcontext(&simulatorContext, &scriptContext); }

void yieldScriptFiber() { swapcontext(&scriptContext, &simulatorContext); }

void deleteScriptFiber() {
    // free takes null, so createScriptFiber can call this before the first fiber exists.
    std::free(scriptStack);
    scriptStack = nullptr;
    scriptEntry = nullptr;
}
