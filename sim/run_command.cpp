#include "sim/commands.h"
#include "sim/fiber.h"
#include "sim/plugin_loader.h"
#include "sim/scenario.h"
#include "sim/sim_host.h"
#include "sim/trace_summary.h"

#include <cstdio>
#include <fstream>

namespace {

int fail(int status, const std::string &message) {
    simFlushTrace();
    std::fprintf(stderr, "korvane-sim: %s\n", message.c_str());
    return status;
}

bool readWholeFile(const std::string &path, std::string &text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    // istream::read: a read error (a folder given as the scenario) sets the
    // stream's bad flag rather than reading as an empty scenario.
    char chunk[4096];
    text.clear();
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(file.gcount()));
    return !file.bad();
}

// The timeline of --summary, fed from the trace as it is written.
TraceSummary summary;
void summarize(const std::string &line) { summarizeTraceLine(summary, line); }

} // namespace

int runScenario(const RunOptions &options) {
    std::string text;
    if (!readWholeFile(options.scenarioPath, text))
        return fail(2, "cannot read scenario '" + options.scenarioPath + "'");
    Scenario scenario;
    std::string error;
    if (!parseScenario(text, scenario, error)) return fail(2, options.scenarioPath + ":" + error);

    const std::string plugin =
        options.pluginPath.empty() ? defaultPluginPath() : absolutePath(options.pluginPath);
    if (!changeDirectory(options.directory, error)) return fail(2, error);

    if (options.summary) simSetTraceTap(summarize);
    LoadedPlugin loaded;
    if (!loadPlugin(plugin, loaded, error)) return fail(1, error);
    if (simRegisteredScript() == nullptr) return fail(1, "the plugin registered no script");
    if (!createScriptFiber(simRegisteredScript())) return fail(1, "cannot make the script's fiber");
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
            resumeScriptFiber();
        }
    }
    simFlushTrace();
    // On standard error, so that standard output stays the exact trace.
    if (options.summary) std::fputs(finishTraceSummary(summary).c_str(), stderr);
    return 0;
}
