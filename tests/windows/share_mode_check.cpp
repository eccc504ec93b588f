// Shows, with the Windows loader and a second process, how the plugin holds
// its key file: the start-up probe keeps it open from load to unload, and
// while it does another process can still open the file for writing; the
// first pass then reads what that process wrote.
// usage: share_mode_check PLUGIN DIR     (makes DIR/Korvaneconfig.ini)
//        share_mode_check --append FILE  (the other process)
#include "config/key_file.h"
#include "sim/fiber.h"
#include "sim/plugin_loader.h"
#include "sim/sim_host.h"
#include "sim/trace_printer.h"
#include "tools/program_entry/program_entry.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <windows.h> // after host_primitives.h, whose constants it defines as macros

namespace {

// The trace, printed as it happens.
TracePrinter trace;

constexpr char initialKeys[] = "Clutch=16\r\n";
constexpr char appendedKeys[] = "FirstGear=49\r\n";

// The other process: open the file for writing, as an editor would, and add
// a line at its end. Its share mode lets the probe's read access stand.
int appendKeys(const char *path) {
    HANDLE file = CreateFileW(std::filesystem::u8path(path).c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "share_mode_check: cannot open '%s' for writing: error %lu\n", path,
                     GetLastError());
        return 1;
    }
    DWORD written = 0;
    const DWORD size = sizeof appendedKeys - 1;
    const bool ok = SetFilePointer(file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
                    WriteFile(file, appendedKeys, size, &written, nullptr) && written == size;
    CloseHandle(file);
    return ok ? 0 : 1;
}

// How an exclusive open of the key file (sharing nothing) fares right now.
std::string exclusiveOpen() {
    HANDLE file = CreateFileA(keyFileName, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return "succeeded";
    }
    const DWORD code = GetLastError();
    return code == ERROR_SHARING_VIOLATION ? "sharing violation" : "error " + std::to_string(code);
}

// Runs this program again as the other process and tells how it ended.
std::string appendFromAnotherProcess() {
    wchar_t self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    if (length == 0 || length == MAX_PATH * 4) return "cannot find this program";
    std::wstring command = L"\"" + std::wstring(self, length) + L"\" --append " +
                           std::filesystem::u8path(keyFileName).wstring();
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(self, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return "cannot start it: error " + std::to_string(GetLastError());
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status == 0 ? "succeeded" : "failed";
}

bool writeFile(const char *path, const char *text) {
    std::FILE *file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool ok = std::fputs(text, file) >= 0;
    return std::fclose(file) == 0 && ok;
}

} // namespace

int utf8Main(int argc, char **argv) {
    simSetSinks({&trace});
    if (argc == 3 && std::string(argv[1]) == "--append") return appendKeys(argv[2]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: share_mode_check PLUGIN DIR\n");
        return 2;
    }
    const std::string pluginPath = absolutePath(argv[1]);
    if (changeDirectory(argv[2]) || !writeFile(keyFileName, initialKeys)) {
        std::fprintf(stderr, "share_mode_check: cannot make the key file in '%s'\n", argv[2]);
        return 1;
    }

    LoadedPlugin plugin;
    const Failure load = loadPlugin(pluginPath, plugin);
    if (load) {
        std::fprintf(stderr, "share_mode_check: %s\n", failureMessage(load).c_str());
        return 1;
    }
    flushTrace(trace);
    std::printf("exclusive open while the plugin is loaded: %s\n", exclusiveOpen().c_str());
    std::printf("another process opens the key file for writing: %s\n",
                appendFromAnotherProcess().c_str());
    std::fflush(stdout);

    // The first pass, in a vehicle: its gear key polls show the bindings read.
    if (!createScriptFiber(simRegisteredScript())) {
        std::fprintf(stderr, "share_mode_check: cannot make the script's fiber\n");
        return 1;
    }
    simSetYield(yieldScriptFiber);
    WorldState world;
    world.inVehicle = 1;
    world.vehicle = 7;
    world.heldKeys = {16};
    simBeginFrame(world, firstFrameTick, 1);
    resumeScriptFiber();
    flushTrace(trace);

    FreeLibrary(plugin.module);
    std::printf("exclusive open after the plugin is unloaded: %s\n", exclusiveOpen().c_str());
    return 0;
}
