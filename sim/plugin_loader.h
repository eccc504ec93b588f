// Loads the plugin with the platform's own loader, so that its statics are
// constructed as on a real load, and has its entry point called for process
// attach as the Windows loader does (on Windows it is the loader that calls it).
#pragma once

#include "host/host_primitives.h"
#include "tools/failure/failure.h"

#include <string>

using PluginEntry = BOOL(KORVANE_WINAPI *)(HINSTANCE module, DWORD reason, LPVOID reserved);

struct LoadedPlugin {
    HINSTANCE module = nullptr;
    PluginEntry entry = nullptr;
};

// An absolute form of `path`, so that it still names the same file after the
// simulator changes directory.
std::string absolutePath(const std::string &path);

// The plugin of the running program's build (on Linux beside it, on Windows in
// the player's bin/ folder beside the test-bin/ that holds the program).
std::string defaultPluginPath();

Failure loadPlugin(const std::string &path, LoadedPlugin &plugin);

Failure changeDirectory(const std::string &path);
