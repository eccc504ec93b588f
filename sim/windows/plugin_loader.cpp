#include "sim/plugin_loader.h"

#include "sim/windows/host_binding.h"
#include "tools/console/console_text.h"
#include "tools/failure/system_reason.h"

#include <cerrno>
#include <cstdlib>
#include <direct.h>
#include <filesystem>
#include <windows.h> // after host_primitives.h, whose constants it defines as macros

// Paths are UTF-8 in the simulator and wide at every call to the system.
namespace {

std::wstring wide(const std::string &path) { return std::filesystem::u8path(path).wstring(); }
std::string utf8(const std::wstring &path) { return std::filesystem::path(path).u8string(); }

} // namespace

std::string absolutePath(const std::string &path) {
    wchar_t full[MAX_PATH * 4];
    return _wfullpath(full, wide(path).c_str(), MAX_PATH * 4) != nullptr ? utf8(full) : path;
}

// The build keeps the plugin out of the simulator's folder, which holds the
// stand-in host: KORVANE_DEFAULT_PLUGIN is its path from there.
std::string defaultPluginPath() {
    wchar_t self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    if (length == 0 || length == MAX_PATH * 4) return KORVANE_DEFAULT_PLUGIN;
    const std::string program = utf8(std::wstring(self, length));
    return absolutePath(program.substr(0, program.find_last_of("\\/") + 1) +
                        KORVANE_DEFAULT_PLUGIN);
}

Failure loadPlugin(const std::string &path, LoadedPlugin &plugin) {
    connectStandInHost();
    // The Windows loader constructs the plugin's statics and calls its
    // DllMain for process attach, which registers the script.
    HMODULE module = LoadLibraryW(wide(path).c_str());
    if (module == nullptr)
        return during(systemFailure(SystemError::windowsApi(GetLastError())), Step::LoadPlugin,
                      path);
    FARPROC entry = GetProcAddress(module, "DllMain");
    if (entry == nullptr) {
        FreeLibrary(module);
        Failure noEntry = failureOf(Problem::NoDllMain);
        noEntry.path = path;
        return noEntry;
    }
    redirectSystemCalls(module);
    plugin.module = module;
    // Through void (*)(): FARPROC stands for any signature.
    plugin.entry = reinterpret_cast<PluginEntry>(reinterpret_cast<void (*)()>(entry));
    return {};
}

Failure changeDirectory(const std::string &path) {
    if (_wchdir(wide(path).c_str()) == 0) return {};
    return during(systemFailure(errno), Step::ChangeIntoDirectory, path);
}
