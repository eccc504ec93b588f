#include "sim/windows/plugin_unload.h"

#include "sim/fiber.h"
#include "sim/sim_host.h"

#include <windows.h> // after host_primitives.h, whose constants it defines as macros

bool unloadPlugin(LoadedPlugin &plugin, std::string &error) {
    // The fiber must go before the module: its stack holds return addresses
    // into the code that FreeLibrary unmaps.
    deleteScriptFiber();
    simDropScript();

    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(plugin.module, path, sizeof path);
    if (length == 0 || length == sizeof path) {
        error = "cannot tell which file the plugin was loaded from";
        return false;
    }
    const BOOL freed = FreeLibrary(plugin.module);
    plugin = LoadedPlugin{};
    if (!freed) {
        error = "FreeLibrary failed on '" + std::string(path) + "'";
        return false;
    }
    if (GetModuleHandleA(path) != nullptr) {
        error = "'" + std::string(path) + "' is still loaded after FreeLibrary";
        return false;
    }
    return true;
}
