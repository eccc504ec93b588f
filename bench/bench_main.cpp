// Benchmarks, not tests: what one pass and one key file load cost.
//   - one pass against a host that only answers, with the heap allocations
//     it makes counted (any allocation in a steady-state pass is an error);
//   - loading a 64 MiB key file of ordinary lines, the doctor's report of it
//     and set's edit of it, each against reading the same bytes with no
//     parsing at all;
//   - the peak memory of loading a 1 GiB key file of one line, and of the
//     key file doctor's report of a tiny file and of the 64 MiB one.
// Run with: bash scripts/bench.sh
#include "bench/allocation_counter.h"
#include "bench/answering_host.h"
#include "config/key_file.h"
#include "tools/doctor/key_file_doctor.h"
#include "tools/key_file/key_file_edit.h"
#include "transmission/gearbox.h"
#include "transmission/transmission_tick.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

KeyBindings usualKeys() { return {0, 0, 16, 49, 50, 51, 52}; }

struct PassCase {
    const char *name;
    bool enabled;
    std::int32_t inVehicle;
    Gear gear;
    float speed;
    std::int32_t stopped;
    std::initializer_list<int> held;
};

// Every kind of steady pass: on and off, in and out of a vehicle, and the
// engaged passes that select a gear or stall the engine on every pass.
const PassCase passCases[] = {
    {"on/in_vehicle/cruising", true, 1, Gear::Third, 30.0f, 0, {}},
    {"on/in_vehicle/selecting_a_gear", true, 1, Gear::Second, 30.0f, 0, {16, 50}},
    {"on/in_vehicle/stalling_twice", true, 1, Gear::Second, 0.0f, 1, {0x57}},
    {"on/on_foot", true, 0, Gear::Second, 0.0f, 0, {16, 50}},
    {"off/in_vehicle", false, 1, Gear::First, 30.0f, 0, {}},
    {"off/on_foot", false, 0, Gear::First, 0.0f, 0, {}},
};

bool allocatingPassFound = false;

void onePass(benchmark::State &run, const PassCase &c) {
    AnsweringHost host;
    host.inVehicle = c.inVehicle;
    host.speed = c.speed;
    host.stopped = c.stopped;
    for (const int key : c.held) host.heldKeys[static_cast<std::size_t>(key)] = true;
    const KeyBindings keys = usualKeys();
    TransmissionState state;
    state.enabled = c.enabled;
    state.gear = c.gear;
    for (int i = 0; i < 16; ++i) transmissionTick(host, keys, state); // reach the steady state

    const std::uint64_t before = heapAllocations();
    for (auto _ : run) {
        transmissionTick(host, keys, state);
        benchmark::DoNotOptimize(state);
    }
    const std::uint64_t allocations = heapAllocations() - before;
    run.counters["allocs_per_pass"] =
        static_cast<double>(allocations) / static_cast<double>(run.iterations());
    if (allocations != 0) {
        allocatingPassFound = true;
        run.SkipWithError("heap allocation in a steady-state pass");
    }
}

// 64 MiB of the lines a player writes, over and over.
void writeOrdinaryKeyFile(const fs::path &file) {
    const std::string lines = "[Keys]\nClutch=16\nFirstGear=49\nSecondGear=50\nThirdGear=51\n"
                              "FourthGear=52 ; the 4 key\nUpShift=0\nDownShift=0\n\n";
    std::string block;
    while (block.size() < (1 << 20)) block += lines;
    block.resize(1 << 20);
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 64; ++i) out << block;
}

void keyFileLoad(benchmark::State &run, const fs::path &file) {
    for (auto _ : run) {
        KeyBindings bindings;
        readKeyFile(file.c_str(), bindings);
        benchmark::DoNotOptimize(bindings);
    }
    run.SetBytesProcessed(run.iterations() * static_cast<std::int64_t>(fs::file_size(file)));
}

// The doctor's report of the file, written nowhere: its one reading, its
// findings and its words.
void keyFileDoctor(benchmark::State &run, const fs::path &file) {
    for (auto _ : run) {
        std::ifstream in(file, std::ios::binary);
        std::ostream nowhere(nullptr);
        KeyFileVerdict verdict;
        benchmark::DoNotOptimize(!explainKeyFile(in, nowhere, "", verdict));
    }
    run.SetBytesProcessed(run.iterations() * static_cast<std::int64_t>(fs::file_size(file)));
}

// set's edit of the file (Clutch=Ctrl): its plan, then its copy with the
// change, read back as it is written, the new bytes dropped.
void keyFileEdit(benchmark::State &run, const fs::path &file) {
    const std::vector<KeyEdit> edits = {{2, 17}};
    for (auto _ : run) {
        std::ifstream in(file, std::ios::binary);
        const ReadKeyFileBytes read = [&in](char *buffer, std::size_t size) {
            in.read(buffer, static_cast<std::streamsize>(size));
            return static_cast<std::size_t>(in.gcount());
        };
        const KeyFileEditPlan plan = planKeyFileEdit(read, false, edits);
        in.clear();
        in.seekg(0);
        benchmark::DoNotOptimize(copyWithEdits(read, plan, [](std::string_view) { return true; }));
    }
    run.SetBytesProcessed(run.iterations() * static_cast<std::int64_t>(fs::file_size(file)));
}

// The same stream, mode and chunk size as the reader, with nothing done with the bytes.
void rawRead(benchmark::State &run, const fs::path &file) {
    for (auto _ : run) {
        std::ifstream in(file, keyFileMode);
        char buffer[4096];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) benchmark::DoNotOptimize(buffer);
    }
    run.SetBytesProcessed(run.iterations() * static_cast<std::int64_t>(fs::file_size(file)));
}

// Keeps the console output and remembers each run's bytes per second.
struct RecordingReporter : benchmark::ConsoleReporter {
    RecordingReporter() : ConsoleReporter(OO_Tabular) {} // no colours: the output goes to logs
    std::map<std::string, double> bytesPerSecond;
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const auto found = run.counters.find("bytes_per_second");
            // By the name it was registered with, without the "/min_time:..." that options add.
            if (found != run.counters.end())
                bytesPerSecond[run.run_name.function_name] = found->second.value;
        }
    }
};

// Peak resident memory, in KiB, of a child process that does `work`; -1
// when the child fails.
long peakMemoryOf(const std::function<bool()> &work) {
    const pid_t child = fork();
    if (child == 0) _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

long peakMemoryOfLoading(const fs::path &file) {
    return peakMemoryOf([&file] {
        KeyBindings bindings;
        return readKeyFile(file.c_str(), bindings) && bindings.Clutch == 49;
    });
}

// The key file doctor's report of `file`, written nowhere: its memory stays
// bounded however long the file or its lines.
long peakMemoryOfExplaining(const fs::path &file) {
    return peakMemoryOf([&file] {
        std::ifstream in(file, std::ios::binary);
        std::ostream nowhere(nullptr);
        KeyFileVerdict verdict;
        return !explainKeyFile(in, nowhere, "", verdict);
    });
}

void writeGibibyteLine(const fs::path &file) {
    std::ofstream out(file, std::ios::binary);
    const std::string head = "FirstGear=", tail = "49 Clutch";
    out << head;
    const std::string block(1 << 20, '0');
    std::size_t left = (std::size_t{1} << 30) - head.size() - tail.size();
    for (; left >= block.size(); left -= block.size()) out << block;
    out << block.substr(0, left) << tail;
}

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "korvane-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
};

} // namespace

// A zero means something only if the counter sees allocations at all.
bool allocationCounterCounts() {
    const std::uint64_t before = heapAllocations();
    void *block = std::malloc(64);
    benchmark::DoNotOptimize(block);
    std::free(block);
    std::string text(100, 'x');
    benchmark::DoNotOptimize(text);
    return heapAllocations() - before >= 2;
}

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    if (!allocationCounterCounts()) {
        std::fprintf(stderr, "bench: the heap allocation counter does not count\n");
        return 1;
    }
    TempFolder folder;
    if (folder.path.empty()) {
        std::fprintf(stderr, "bench: cannot make a temporary folder\n");
        return 1;
    }

    for (const PassCase &c : passCases)
        benchmark::RegisterBenchmark((std::string("pass/") + c.name).c_str(),
                                     [&c](benchmark::State &run) { onePass(run, c); });
    const fs::path ordinary = folder.path / "ordinary.ini";
    writeOrdinaryKeyFile(ordinary);
    benchmark::RegisterBenchmark("key_file/load_64MiB",
                                 [&](benchmark::State &run) { keyFileLoad(run, ordinary); })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(3.0);
    benchmark::RegisterBenchmark("key_file/read_bytes_only_64MiB", [&](benchmark::State &run) {
        rawRead(run, ordinary);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("key_file/doctor_64MiB", [&](benchmark::State &run) {
        keyFileDoctor(run, ordinary);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("key_file/set_edit_64MiB", [&](benchmark::State &run) {
        keyFileEdit(run, ordinary);
    })->Unit(benchmark::kMillisecond);

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto &rates = reporter.bytesPerSecond;
    const auto load = rates.find("key_file/load_64MiB"),
               raw = rates.find("key_file/read_bytes_only_64MiB");
    if (load != rates.end() && raw != rates.end())
        std::printf("\nkey file load: %.0f MiB/s; the same bytes read without parsing: %.0f MiB/s; "
                    "parsing makes the load %.1f times as long\n",
                    load->second / (1 << 20), raw->second / (1 << 20), raw->second / load->second);
    for (const char *name : {"key_file/doctor_64MiB", "key_file/set_edit_64MiB"}) {
        const auto found = rates.find(name);
        if (found != rates.end() && raw != rates.end())
            std::printf("%s: %.0f MiB/s, %.1f times as long as the plain read\n", name,
                        found->second / (1 << 20), raw->second / found->second);
    }

    const fs::path tiny = folder.path / "tiny.ini", huge = folder.path / "gibibyte.ini";
    std::ofstream(tiny, std::ios::binary) << "Clutch=49";
    writeGibibyteLine(huge);
    const long tinyPeak = peakMemoryOfLoading(tiny), hugePeak = peakMemoryOfLoading(huge);
    const long tinyExplained = peakMemoryOfExplaining(tiny);
    const long explainedPeak = peakMemoryOfExplaining(ordinary);
    fs::remove(huge);
    fs::remove(ordinary);
    if (tinyPeak < 0 || hugePeak < 0 || explainedPeak < 0 || tinyExplained < 0) {
        std::fprintf(stderr, "bench: a key file load in the child process failed\n");
        return 1;
    }
    std::printf("peak memory of a load: %ld KiB for a 9-byte key file, %ld KiB for a 1 GiB "
                "one-line key file\n",
                tinyPeak, hugePeak);
    std::printf("peak memory of the doctor's report: %ld KiB for a 9-byte key file, %ld KiB for "
                "the 64 MiB file of ordinary key lines\n",
                tinyExplained, explainedPeak);

    if (allocatingPassFound) {
        std::fprintf(stderr, "bench: a steady-state pass allocated on the heap\n");
        return 1;
    }
    return 0;
}
