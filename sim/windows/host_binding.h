// How the Windows simulator connects a loaded plugin to its world: the
// stand-in host DLL is bound to the world's primitives, and the plugin's two
// system calls are pointed at the world in the plugin's import address table.
#pragma once

#include "host/host_primitives.h"

// Binds the stand-in ScriptHookV.dll to the simulated world. Call it before
// the plugin is loaded: its DllMain already registers the script.
void connectStandInHost();

// Points the plugin's imports of GetAsyncKeyState (USER32) and GetTickCount
// (KERNEL32) at the simulated world. Imports the plugin lacks are left alone.
void redirectSystemCalls(HINSTANCE plugin);
