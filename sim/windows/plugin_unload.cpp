#include "sim/windows/plugin_unload.h"

#include "sim/fiber.h"
#include "sim/sim_host.h"

#include <filesystem>
#include <windows.h> // after host_primitives.h, whose constants it defines as macros

Failure unloadPlugin(LoadedPlugin &plugin) {
    // The fiber must go before the module: its stack holds return addresses
    // into the code that FreeLibrary unmaps.
    deleteScriptFiber();
    simDropScript();

    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(plugin.module, path, MAX_PATH * 4);
    if (length == 0 || length == MAX_PATH * 4) return failureOf(Problem::UnloadUnknownFile);
    const BOOL freed = FreeLibrary(plugin.module);
    plugin = LoadedPlugin{};
    const std::string name = std::filesystem::path(path).u8string();
    if (!freed) return failureOf(Problem::UnloadFailed, {name});
    if (GetModuleHandleW(path) != nullptr) return failureOf(Problem::StillLoaded, {name});
    return {};
}
