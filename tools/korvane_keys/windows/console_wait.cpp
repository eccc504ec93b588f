// On Windows a key file dropped onto the program (or a double-click) gets a
// console window of its own, which closes the moment the program ends.
#include "tools/korvane_keys/console_wait.h"

#include <windows.h>

#include <cstdio>

bool consoleClosesOnExit() {
    // Started from a console, the shell shares it and keeps it open; started
    // from Explorer, this process is the console's only one.
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1) return false;
    // With input redirected no one could press Enter at this console.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void waitForEnter() {
    std::fputs("\nPress Enter to close this window.\n", stdout);
    std::fflush(stdout);
    int c = std::getchar();
    while (c != '\n' && c != EOF) c = std::getchar();
}
