// Loads Korvane.asi with the Windows loader beside the stand-in host and shows
// what its DllMain does for each of the four reasons: the registrations it
// makes (the trace's "scriptRegister" lines, printed as they happen) and what
// it returns.
// usage: dll_main_check PLUGIN
#include "sim/plugin_loader.h"
#include "sim/sim_host.h"
#include "sim/trace_printer.h"
#include "tools/program_entry/program_entry.h"

#include <cstdio>
#include <windows.h> // after host_primitives.h, whose constants it defines as macros

#include "module_holding.h"

namespace {

// The trace, printed as it happens.
TracePrinter trace;

void report(const char *line) {
    flushTrace(trace);
    std::printf("%s\n", line);
    std::fflush(stdout);
}

const char *pluginOrNot(bool isPlugin) { return isPlugin ? "the plugin" : "NOT the plugin"; }

void reportRegistration(HMODULE plugin) {
    std::printf("registered module: %s\n", pluginOrNot(simRegisteredModule() == plugin));
    const void *script = reinterpret_cast<const void *>(simRegisteredScript());
    std::printf("registered script: in %s\n", pluginOrNot(moduleHolding(script) == plugin));
}

DWORD WINAPI threadThatEnds(LPVOID) { return 0; }

} // namespace

int utf8Main(int argc, char **argv) {
    simSetSinks({&trace});
    if (argc != 2) {
        std::fprintf(stderr, "usage: dll_main_check PLUGIN\n");
        return 2;
    }
    // loadPlugin binds the stand-in host first; LoadLibrary fails unless
    // DllMain returns TRUE for process attach.
    LoadedPlugin plugin;
    const Failure load = loadPlugin(argv[1], plugin);
    if (load) {
        std::fprintf(stderr, "dll_main_check: %s\n", failureMessage(load).c_str());
        return 1;
    }
    report("LoadLibrary: loaded, so DllMain returned TRUE for DLL_PROCESS_ATTACH");
    reportRegistration(plugin.module);

    // The loader calls DllMain for thread attach and detach on its own.
    HANDLE thread = CreateThread(nullptr, 0, threadThatEnds, nullptr, 0, nullptr);
    if (thread == nullptr) {
        std::fprintf(stderr, "dll_main_check: cannot start a thread\n");
        return 1;
    }
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    report("a thread started and ended");

    const struct {
        DWORD reason;
        const char *name;
    } reasons[] = {
        {DLL_THREAD_ATTACH, "DLL_THREAD_ATTACH"},
        {DLL_THREAD_DETACH, "DLL_THREAD_DETACH"},
        {DLL_PROCESS_DETACH, "DLL_PROCESS_DETACH"},
        {DLL_PROCESS_ATTACH, "DLL_PROCESS_ATTACH"},
    };
    for (const auto &call : reasons) {
        const BOOL result = plugin.entry(plugin.module, call.reason, nullptr);
        flushTrace(trace);
        std::printf("DllMain(%s) -> %d\n", call.name, result);
    }
    reportRegistration(plugin.module);

    if (!FreeLibrary(plugin.module)) {
        std::fprintf(stderr, "dll_main_check: FreeLibrary failed\n");
        return 1;
    }
    report("FreeLibrary: unloaded");
    return 0;
}
