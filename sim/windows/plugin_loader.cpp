#include "sim/plugin_loader.h"

#include "sim/windows/host_binding.h"
#include "tools/console/console_text.h"
#include "tools/exit_status/system_message.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <direct.h>
#include <windows.h> // after host_primitives.h, whose constants it defines as macros

std::string absolutePath(const std::string &path) {
    char full[MAX_PATH];
    return _fullpath(full, path.c_str(), sizeof full) != nullptr ? std::string(full) : path;
}

// The build keeps the plugin out of the simulator's folder, which holds the
// stand-in host: KORVANE_DEFAULT_PLUGIN is its path from there.
std::string defaultPluginPath() {
    char self[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
    if (length == 0 || length == sizeof self) return KORVANE_DEFAULT_PLUGIN;
    const std::string program(self, length);
    return absolutePath(program.substr(0, program.find_last_of("\\/") + 1) +
                        KORVANE_DEFAULT_PLUGIN);
}

bool loadPlugin(const std::string &path, LoadedPlugin &plugin, std::string &error) {
    connectStandInHost();
    // The Windows loader constructs the plugin's statics and calls its
    // DllMain for process attach, which registers the script.
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        error = "cannot load plugin '" + shownPath(path) + "': " + systemMessage(GetLastError());
        return false;
    }
    FARPROC entry = GetProcAddress(module, "DllMain");
    if (entry == nullptr) {
        error = "plugin '" + shownPath(path) + "' has no DllMain";
        FreeLibrary(module);
        return false;
    }
    redirectSystemCalls(module);
    plugin.module = module;
    // Through void (*)(): FARPROC stands for any signature.
    plugin.entry = reinterpret_cast<PluginEntry>(reinterpret_cast<void (*)()>(entry));
    return true;
}

bool changeDirectory(const std::string &path, std::string &error) {
    if (_chdir(path.c_str()) == 0) return true;
    error = "cannot change into directory '" + shownPath(path) + "': " + std::strerror(errno);
    return false;
}
