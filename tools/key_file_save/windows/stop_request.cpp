// A console's Ctrl+C and Ctrl+Break, and under Wine SIGINT, which Wine hands
// on as Ctrl+C. (Closing the window or ending the session cannot be held.)
#include "tools/key_file_save/stop_request.h"

#include <windows.h>

namespace {

volatile LONG stopped = 0;

BOOL WINAPI onStop(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    InterlockedExchange(&stopped, 1);
    return TRUE;
}

} // namespace

void noteStops() {
    SetConsoleCtrlHandler(nullptr, FALSE); // a parent may have left Ctrl+C ignored
    SetConsoleCtrlHandler(onStop, TRUE);
}

bool stopNoted() { return InterlockedCompareExchange(&stopped, 0, 0) != 0; }
