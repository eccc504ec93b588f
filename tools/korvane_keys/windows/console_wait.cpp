// On Windows a key file dropped onto the program (or a double-click) gets a
// console window of its own, which closes the moment the program ends.
#include "tools/korvane_keys/console_wait.h"

#include "tools/korvane_keys/windows/parent_process.h"

#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>

DWORD parentProcessId() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    DWORD parent = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more != FALSE;
         more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
    CloseHandle(snapshot);
    return parent;
}

bool consoleClosesOnExit() {
    // Started from a console (cmd, PowerShell, Windows Terminal), the shell
    // shares it and keeps it open; started from Explorer, this process is
    // the console's only one.
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) != 1) return false;
    // A console of its own with no Windows program behind it: Wine's console
    // on a Linux terminal, which stays when the program ends.
    if (parentProcessId() == 0) return false;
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
