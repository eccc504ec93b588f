/*
 * Loads the plugin with dlopen, looks up its entry point and makes the process attach call,
 * filling the caller's LoadedPlugin only once both have been found.
 */
#include "sim/plugin_loader.h"

#include "tools/console/console_text.h"
#include "tools/failure/system_reason.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

// Joins text only, so "../a.so" keeps its dots; the path comes back as given when the current
// folder cannot be read.
std::string absolutePath(const std::string &path) {
    if (!path.empty() && path[0] == '/') return path;
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr) return path;
    return std::string(here) + "/" + path;
}

std::string defaultPluginPath() {
    char self[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the length.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "libkorvane.so";
    std::string program(self, static_cast<std::size_t>(length));
    // Without a slash rfind gives npos, and npos + 1 is 0: the bare file name remains.
    return program.substr(0, program.rfind('/') + 1) + "libkorvane.so";
}

Failure loadPlugin(const std::string &path, LoadedPlugin &plugin) {
    // RTLD_NOW makes a function the host does not supply fail here, not in the middle of a drive.
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return during(failureOf(Problem::LoaderSaid, {dlerror()}), Step::LoadPlugin, path);
    void *entry = dlsym(module, "DllMain");
    if (entry == nullptr) {
        dlclose(module);
        Failure noEntry = failureOf(Problem::NoDllMain);
        noEntry.path = path;
        return noEntry;
    }
    plugin.module = static_cast<HINSTANCE>(module);
    plugin.entry = reinterpret_cast<PluginEntry>(entry);
    // dlopen constructed the statics; process attach is ours to call.
    plugin.entry(plugin.module, DLL_PROCESS_ATTACH, nullptr);
    return {};
}

Failure changeDirectory(const std::string &path) {
    if (chdir(path.c_str()) == 0) return {};
    return during(systemFailure(errno), Step::ChangeIntoDirectory, path);
}
