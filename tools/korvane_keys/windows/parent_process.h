// The process that started this one, which tells how the player started it.
#pragma once

#include <windows.h>

// Its id; 0 when no Windows program did, as when Wine runs the program from
// a Unix shell.
DWORD parentProcessId();
