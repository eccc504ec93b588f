#include "sim/commands.h"
#include "sim/drive_plot.h"
#include "sim/fiber.h"
#include "sim/plugin_loader.h"
#include "sim/scenario.h"
#include "sim/sim_host.h"
#include "sim/trace_summary.h"
#include "tools/exit_status/exit_status.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr char program[] = "korvane-sim";

// What the plugin traced so far goes out before the message.
int fail(const std::string &message) {
    simFlushTrace();
    return reportUnusable(program, message);
}

// The whole file, or the reason ("open" or "read" and the system's words).
bool readWholeFile(const std::string &path, std::string &text, std::string &action,
                   std::string &reason) {
    errno = 0;
    std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
    if (!file) {
        action = "open";
        reason = systemReason(errno);
        return false;
    }
    // istream::read: a read error (a folder given as the scenario) sets the
    // stream's bad flag rather than reading as an empty scenario.
    char chunk[4096];
    text.clear();
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(file.gcount()));
    if (!file.bad()) return true;
    action = "read";
    reason = systemReason(errno);
    return false;
}

// The views for people, fed from the trace as it is written.
TraceSummary summary;
DrivePlot plot;
bool summarizing = false;
bool plotting = false;

void watchTrace(const std::string &line) {
    if (summarizing) summarizeTraceLine(summary, line);
    if (plotting) plotTraceLine(plot, line);
}

// A picture of more frames than this would be too wide to read, and too big
// to hold.
constexpr std::uint64_t plotFrameLimit = 100000;

std::uint64_t frameCount(const Scenario &scenario) {
    std::uint64_t count = 0;
    for (const FrameLine &line : scenario.lines) count += line.repeat;
    return count;
}

std::string baseName(const std::string &path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int runScenario(const RunOptions &options) {
    std::string text, action, reason;
    if (!readWholeFile(options.scenarioPath, text, action, reason))
        return reportUnusableFile(program, action + " scenario", options.scenarioPath, reason);
    Scenario scenario;
    std::string error;
    if (!parseScenario(text, scenario, error))
        return reportMalformedFile(program, options.scenarioPath, error);
    if (!options.plotPath.empty() && frameCount(scenario) > plotFrameLimit)
        return reportBadCommandLine(program,
                                    "--plot draws at most " + std::to_string(plotFrameLimit) +
                                        " frames; '" + options.scenarioPath + "' has " +
                                        std::to_string(frameCount(scenario)),
                                    "");
    // Opened before the change of directory, so that a relative name means
    // what it meant on the command line; written once the drive is over.
    std::ofstream plotFile;
    if (!options.plotPath.empty()) {
        errno = 0;
        plotFile.open(std::filesystem::u8path(options.plotPath), std::ios::binary);
        if (!plotFile)
            return reportUnusableFile(program, "write plot", options.plotPath, systemReason(errno));
    }

    const std::string plugin =
        options.pluginPath.empty() ? defaultPluginPath() : absolutePath(options.pluginPath);
    if (!changeDirectory(options.directory, error)) return fail(error);

    summarizing = options.summary != Summary::None;
    plotting = plotFile.is_open();
    if (summarizing || plotting) simSetTraceTap(watchTrace);
    simPrintTrace(options.summary != Summary::Instead);
    LoadedPlugin loaded;
    if (!loadPlugin(plugin, loaded, error)) return fail(error);
    if (simRegisteredScript() == nullptr) return fail("the plugin registered no script");
    if (!createScriptFiber(simRegisteredScript())) return fail("cannot make the script's fiber");
    simSetYield(yieldScriptFiber);

    // Each frame resumes the script once, up to its next scriptWait. After the
    // last frame the script stays suspended; it is never resumed again.
    std::uint64_t frame = 0;
    std::uint32_t tick = firstFrameTick;
    for (const FrameLine &line : scenario.lines) {
        for (std::uint32_t copy = 0; copy < line.repeat; ++copy) {
            if (line.tick)
                tick = *line.tick;
            else if (frame > 0)
                tick += frameTickStep;
            simBeginFrame(line.world, tick, ++frame);
            if (plotting) plotBeginFrame(plot, line.world.speed);
            resumeScriptFiber();
        }
    }
    simFlushTrace();
    // After the trace on standard error, so that standard output stays the
    // exact trace; or alone, on standard output.
    if (summarizing)
        std::fputs(finishTraceSummary(summary).c_str(),
                   options.summary == Summary::Instead ? stdout : stderr);
    std::fflush(stdout);
    if (plotting) {
        errno = 0;
        plotFile << drivePlotSvg(plot, baseName(options.scenarioPath));
        plotFile.close();
        if (!plotFile)
            return reportUnusableFile(program, "write plot", options.plotPath, systemReason(errno));
    }
    return exitDone;
}
