// Unloads Korvane.asi and loads it again, over and over in one process, as a
// script host does when it reloads its plugins: the host drops the script,
// then frees the module. Each cycle changes a binding in the key file between
// the unload and the next load. Checks, for every cycle:
// - while loaded, the plugin holds the key file (it cannot be renamed or
//   deleted); once unloaded it does not (it can be renamed and deleted);
// - each load reads its key file afresh on its first pass: the changed
//   binding selects a gear there, and the last load's binding is gone;
// - each load starts on, in first gear, although the last one was left in
//   another gear or switched off;
// and that after a warm-up the process's handle count, thread-local storage
// slots and memory stay put.
// Prints what it saw in the first and the last cycle, and the figures.
// usage: reload_check PLUGIN DIR CYCLES    (makes and removes DIR/Korvaneconfig.ini)
#include "config/key_file.h"
#include "sim/fiber.h"
#include "sim/plugin_loader.h"
#include "sim/sim_host.h"
#include "sim/trace_printer.h"
#include "sim/windows/plugin_unload.h"
#include "tools/program_entry/program_entry.h"
#include "transmission/gearbox.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h> // after host_primitives.h, whose constants it defines as macros

#include "module_holding.h"

#include <psapi.h> // needs windows.h first

namespace {

constexpr unsigned long warmUpCycles = 10;
// A leak of a handle, a fiber stack or a module image per cycle exceeds these
// many times over; heap and paging noise stays well within them.
constexpr unsigned long long handleTolerance = 2;
constexpr unsigned long long memoryTolerance = 512 * 1024;

constexpr std::int32_t clutchKey = 16;
constexpr std::int32_t vehicle = 7;
constexpr std::int32_t switchControl = 190;
constexpr char renamedKeyFile[] = "Korvaneconfig.old";

// What each cycle binds: the gear cycles through these, the key through F1
// to F12, so that every load's binding differs from the last one's.
// Notices and caps come from the gearbox's table.
struct GearCase {
    const char *keyName;
    Gear gear;
};
constexpr GearCase gearCases[] = {
    {"SecondGear", Gear::Second},
    {"ThirdGear", Gear::Third},
    {"FourthGear", Gear::Fourth},
};

constexpr std::int32_t firstFunctionKey = 112; // F1

std::int32_t cycleKey(unsigned long cycle) {
    return firstFunctionKey + static_cast<std::int32_t>(cycle % 12);
}
const GearCase &cycleGear(unsigned long cycle) { return gearCases[cycle % 3]; }

// The trace of the current load, one list of lines per frame; frame 0 holds
// what the load itself traced.
std::vector<std::vector<std::string>> frames;
struct FrameRecorder : TraceSink {
    void take(const TraceEvent &event) override {
        if (event.kind == TraceEventKind::Frame)
            frames.emplace_back();
        else
            frames.back().push_back(traceText(event));
    }
} recorder;

// A trace line matches `text` when it begins with it as whole words.
bool matches(const std::string &line, const std::string &text) {
    return line.compare(0, text.size(), text) == 0 &&
           (line.size() == text.size() || line[text.size()] == ' ');
}

bool traced(std::size_t frame, const std::string &text) {
    if (frame >= frames.size()) return false;
    for (const std::string &line : frames[frame])
        if (matches(line, text)) return true;
    return false;
}

struct Expectation {
    std::size_t frame;
    std::string text;
    bool present;
    const char *meaning;
};

std::string quoted(const char *text) { return "\"" + std::string(text) + "\""; }

std::vector<Expectation> expectations(unsigned long cycle) {
    const GearCase &gear = cycleGear(cycle);
    const std::string key = std::to_string(cycleKey(cycle));
    const std::string car = std::to_string(vehicle);
    const GearLimits &first = limitsOf(Gear::First);
    std::vector<Expectation> list = {
        {0, "scriptRegister", true, "the new load registers its script"},
        {1, "addSubtitleText " + quoted(first.notice), true, "the first pass shows first gear"},
        {1, "setEntityMaxSpeed " + car + " " + speedText(first.speedCap), true,
         "the first pass caps at first gear's speed: the transmission is on"},
        {1, "GetAsyncKeyState " + key + " -> 0x8000", true,
         "the first pass polls the key that the new key file binds"},
        {1, "scriptWait " + std::to_string(gearSelectionWait), true,
         "the new binding selects a gear on the first pass"},
        {3, "addSubtitleText " + quoted(limitsOf(gear.gear).notice), true,
         "the selected gear shows"},
        {3, "setEntityMaxSpeed " + car + " " + speedText(limitsOf(gear.gear).speedCap), true,
         "the selected gear caps the speed"},
    };
    if (cycle > 1)
        list.push_back({1, "GetAsyncKeyState " + std::to_string(cycleKey(cycle - 1)), false,
                        "the last load's binding is gone"});
    if (cycle % 2 == 1) {
        list.push_back({4, "addSubtitleText \"Korvane ~r~Disabled~w~!\"", true,
                        "the switch turns the transmission off before the unload"});
        list.push_back({5, "setEntityMaxSpeed " + car + " 9999", true, "off, the cap is lifted"});
    }
    return list;
}

// The frames each load drives: clutch and the bound key down on the first
// pass, held through its 75 ms wait, released; odd cycles then switch off.
void driveFrames(unsigned long cycle) {
    WorldState world;
    world.inVehicle = 1;
    world.vehicle = vehicle;
    world.heldKeys = {clutchKey, cycleKey(cycle)};
    std::uint32_t tick = firstFrameTick;
    std::uint64_t number = 0;
    const auto frame = [&](const WorldState &state) {
        simBeginFrame(state, tick, ++number);
        tick += frameTickStep;
        resumeScriptFiber();
    };
    frame(world);
    frame(world);
    world.heldKeys.clear();
    frame(world);
    WorldState switching = world;
    if (cycle % 2 == 1) switching.padControls = {switchControl};
    frame(switching);
    frame(world);
}

std::string keyFileText(unsigned long cycle) {
    return "Clutch=" + std::to_string(clutchKey) + "\r\n" + cycleGear(cycle).keyName + "=" +
           std::to_string(cycleKey(cycle)) + "\r\n";
}

bool writeFile(const char *path, const std::string &text) {
    std::FILE *file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}

// How a file operation fared, from its result and the error it left.
std::string outcome(bool succeeded) {
    if (succeeded) return "succeeded";
    const DWORD code = GetLastError();
    return code == ERROR_SHARING_VIOLATION ? "sharing violation" : "error " + std::to_string(code);
}

std::string exclusiveOpen() {
    HANDLE file = CreateFileA(keyFileName, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool opened = file != INVALID_HANDLE_VALUE;
    const std::string result = outcome(opened);
    if (opened) CloseHandle(file);
    return result;
}

std::string renameKeyFile() { return outcome(MoveFileA(keyFileName, renamedKeyFile) != 0); }
std::string deleteFile(const char *path) { return outcome(DeleteFileA(path) != 0); }

// The process's handles, as the system's handle table lists them: the figure
// GetProcessHandleCount gives on Windows, which Wine answers with 0.
struct HandleEntry {
    void *object;
    ULONG_PTR processId;
    ULONG_PTR handle;
    ULONG grantedAccess;
    USHORT creatorBackTraceIndex;
    USHORT objectTypeIndex;
    ULONG attributes;
    ULONG reserved;
};
struct HandleTable {
    ULONG_PTR count;
    ULONG_PTR reserved;
    HandleEntry entries[1];
};
using QuerySystemInformation = LONG(WINAPI *)(ULONG what, void *buffer, ULONG size, ULONG *needed);
constexpr ULONG extendedHandleInformation = 64;
constexpr LONG infoLengthMismatch = static_cast<LONG>(0xC0000004);

bool countHandles(unsigned long long &count) {
    const FARPROC entry = GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation");
    if (entry == nullptr) return false;
    const auto query =
        reinterpret_cast<QuerySystemInformation>(reinterpret_cast<void (*)()>(entry));
    std::vector<ULONG_PTR> buffer(1 << 14);
    LONG status = 0;
    for (;;) {
        ULONG needed = 0;
        const auto size = static_cast<ULONG>(buffer.size() * sizeof buffer[0]);
        status = query(extendedHandleInformation, buffer.data(), size, &needed);
        if (status != infoLengthMismatch) break;
        buffer.resize(buffer.size() * 2);
    }
    if (status != 0) return false;
    const auto *table = reinterpret_cast<const HandleTable *>(buffer.data());
    count = 0;
    for (ULONG_PTR i = 0; i < table->count; ++i)
        if (table->entries[i].processId == GetCurrentProcessId()) ++count;
    return true;
}

// Committed private memory, region by region: the heaps, stacks and fiber
// stacks. PROCESS_MEMORY_COUNTERS_EX.PrivateUsage would say it on Windows,
// but Wine leaves it 0.
unsigned long long committedPrivateBytes() {
    unsigned long long sum = 0;
    MEMORY_BASIC_INFORMATION region;
    const char *address = nullptr;
    while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) sum += region.RegionSize;
        const char *next = static_cast<const char *>(region.BaseAddress) + region.RegionSize;
        if (next <= address) break;
        address = next;
    }
    return sum;
}

// The thread-local storage slot a new taker gets: the lowest free one, so it
// climbs when a runtime takes a slot at each load and keeps it.
bool freshTlsIndex(unsigned long long &index) {
    const DWORD slot = TlsAlloc();
    if (slot == TLS_OUT_OF_INDEXES) return false;
    index = slot;
    return TlsFree(slot) != 0;
}

struct Usage {
    unsigned long long handles = 0;
    unsigned long long tlsIndex = 0;
    unsigned long long workingSet = 0;
    unsigned long long committed = 0;
};

bool measure(Usage &usage) {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return false;
    usage.workingSet = counters.WorkingSetSize;
    usage.committed = committedPrivateBytes();
    return countHandles(usage.handles) && freshTlsIndex(usage.tlsIndex);
}

struct Figure {
    const char *name;
    unsigned long long Usage::*field;
    unsigned long long tolerance;
    unsigned long long unit; // printed in these
    const char *unitName;    // after the figure's name
};
constexpr Figure figures[] = {
    {"handles", &Usage::handles, handleTolerance, 1, ""},
    {"free TLS slot", &Usage::tlsIndex, handleTolerance, 1, ""},
    {"working set", &Usage::workingSet, memoryTolerance, 1024, " (KiB)"},
    {"committed private memory", &Usage::committed, memoryTolerance, 1024, " (KiB)"},
};

// Reports one figure and tells whether it stayed within its tolerance.
bool reportFigure(const Figure &figure, const std::vector<Usage> &after, unsigned long cycles) {
    const unsigned long long first = after[0].*figure.field;
    const unsigned long long warm = after[warmUpCycles - 1].*figure.field;
    const unsigned long long last = after[cycles - 1].*figure.field;
    const bool grew = last > warm && last - warm > figure.tolerance;
    const long long change = static_cast<long long>(last) - static_cast<long long>(warm);
    std::printf("%s%s%s: %llu after cycle 1, %llu after cycle %lu (warm-up), %llu after cycle %lu: "
                "%+lld since the warm-up (at most +%llu allowed)\n",
                grew ? "FAIL " : "", figure.name, figure.unitName, first / figure.unit,
                warm / figure.unit, warmUpCycles, last / figure.unit, cycles,
                change / static_cast<long long>(figure.unit), figure.tolerance / figure.unit);
    return !grew;
}

int failCycle(unsigned long cycle, const std::string &message) {
    std::printf("FAIL cycle %lu: %s\n", cycle, message.c_str());
    return 1;
}

// One load, drive and unload; returns nonzero after printing what failed.
int runCycle(const std::string &pluginPath, unsigned long cycle, bool verbose) {
    const std::string text = keyFileText(cycle);
    if (!writeFile(keyFileName, text)) return failCycle(cycle, "cannot write the key file");

    frames.assign(1, {});
    LoadedPlugin plugin;
    const Failure load = loadPlugin(pluginPath, plugin);
    if (load) return failCycle(cycle, failureMessage(load));
    if (simRegisteredModule() != plugin.module || simRegisteredScript() == nullptr ||
        moduleHolding(reinterpret_cast<const void *>(simRegisteredScript())) != plugin.module)
        return failCycle(cycle, "the script registered is not the new load's");
    if (!createScriptFiber(simRegisteredScript()))
        return failCycle(cycle, "cannot make the script's fiber");
    driveFrames(cycle);

    int failures = 0;
    for (const Expectation &expected : expectations(cycle)) {
        if (traced(expected.frame, expected.text) == expected.present) continue;
        failCycle(cycle, "frame " + std::to_string(expected.frame) +
                             (expected.present ? " lacks '" : " has '") + expected.text +
                             "', so not: " + expected.meaning);
        ++failures;
    }

    // While loaded the start-up probe holds the key file, sharing no delete.
    const std::string heldOpen = exclusiveOpen();
    const std::string heldRename = renameKeyFile();
    const std::string heldDelete = deleteFile(keyFileName);
    if (heldOpen == "succeeded" || heldRename == "succeeded" || heldDelete == "succeeded") {
        failCycle(cycle, "while loaded, the key file is not held: exclusive open " + heldOpen +
                             ", rename " + heldRename + ", delete " + heldDelete);
        ++failures;
    }

    const Failure unload = unloadPlugin(plugin);
    if (unload) return failCycle(cycle, failureMessage(unload));
    const std::string freeRename = renameKeyFile();
    const std::string freeDelete = deleteFile(renamedKeyFile);
    if (freeRename != "succeeded" || freeDelete != "succeeded") {
        failCycle(cycle, "after the unload, the key file is still held: rename " + freeRename +
                             ", delete " + freeDelete);
        ++failures;
    }

    if (verbose || failures > 0) {
        const GearCase &gear = cycleGear(cycle);
        std::printf(
            "cycle %lu: loaded with Clutch=%d %s=%d; the script registered by the new module\n",
            cycle, clutchKey, gear.keyName, cycleKey(cycle));
        std::printf("cycle %lu: first pass: \"%s\", cap %s; keys %d and %d down select %s; "
                    "then \"%s\", cap %s%s\n",
                    cycle, limitsOf(Gear::First).notice,
                    speedText(limitsOf(Gear::First).speedCap).c_str(), clutchKey, cycleKey(cycle),
                    gear.keyName, limitsOf(gear.gear).notice,
                    speedText(limitsOf(gear.gear).speedCap).c_str(),
                    cycle % 2 == 1 ? "; then switched off" : "");
        std::printf(
            "cycle %lu: the key file while loaded: exclusive open: %s; rename: %s; delete: %s\n",
            cycle, heldOpen.c_str(), heldRename.c_str(), heldDelete.c_str());
        std::printf(
            "cycle %lu: unloaded, the script's fiber deleted first; the key file: rename: %s; "
            "delete: %s\n",
            cycle, freeRename.c_str(), freeDelete.c_str());
    }
    return failures == 0 ? 0 : 1;
}

bool parseCycles(const char *text, unsigned long &cycles) {
    char *end = nullptr;
    cycles = std::strtoul(text, &end, 10);
    return *text >= '0' && *text <= '9' && *end == '\0' && cycles > warmUpCycles &&
           cycles <= 100000;
}

} // namespace

int utf8Main(int argc, char **argv) {
    unsigned long cycles = 0;
    if (argc != 4 || !parseCycles(argv[3], cycles)) {
        std::fprintf(stderr,
                     "usage: reload_check PLUGIN DIR CYCLES   (CYCLES from %lu to 100000)\n",
                     warmUpCycles + 1);
        return 2;
    }
    const std::string pluginPath = absolutePath(argv[1]);
    const Failure changed = changeDirectory(argv[2]);
    if (changed) {
        std::fprintf(stderr, "reload_check: %s\n", failureMessage(changed).c_str());
        return 1;
    }
    simSetSinks({&recorder});
    simSetYield(yieldScriptFiber);

    std::vector<Usage> after(cycles);
    for (unsigned long cycle = 1; cycle <= cycles; ++cycle) {
        const bool verbose = cycle == 1 || cycle == cycles;
        if (runCycle(pluginPath, cycle, verbose) != 0) return 1;
        if (!measure(after[cycle - 1])) {
            std::printf("FAIL cannot measure the process's handles, TLS slots and memory\n");
            return 1;
        }
    }
    std::printf("%lu cycles: every load read its own key file on its first pass and started on, in "
                "first gear; every unload let go of the key file\n",
                cycles);
    bool steady = true;
    for (const Figure &figure : figures) steady = reportFigure(figure, after, cycles) && steady;
    return steady ? 0 : 1;
}
