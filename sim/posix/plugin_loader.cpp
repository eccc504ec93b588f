#include "sim/plugin_loader.h"

#include "tools/console/console_text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

std::string absolutePath(const std::string &path) {
    if (!path.empty() && path[0] == '/') return path;
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr) return path;
    return std::string(here) + "/" + path;
}

std::string defaultPluginPath() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "libkorvane.so";
    std::string program(self, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/') + 1) + "libkorvane.so";
}

bool loadPlugin(const std::string &path, LoadedPlugin &plugin, std::string &error) {
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        error = "cannot load plugin '" + shownPath(path) + "': " + escapedText(dlerror());
        return false;
    }
    void *entry = dlsym(module, "DllMain");
    if (entry == nullptr) {
        error = "plugin '" + shownPath(path) + "' has no DllMain";
        dlclose(module);
        return false;
    }
    plugin.module = static_cast<HINSTANCE>(module);
    plugin.entry = reinterpret_cast<PluginEntry>(entry);
    // dlopen constructed the statics; process attach is ours to call.
    plugin.entry(plugin.module, DLL_PROCESS_ATTACH, nullptr);
    return true;
}

bool changeDirectory(const std::string &path, std::string &error) {
    if (chdir(path.c_str()) == 0) return true;
    error = "cannot change into directory '" + shownPath(path) + "': " + std::strerror(errno);
    return false;
}
