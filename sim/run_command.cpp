#include "config/key_file.h"
#include "sim/commands.h"
#include "sim/drive_plot.h"
#include "sim/fiber.h"
#include "sim/plot_target.h"
#include "sim/plugin_loader.h"
#include "sim/scenario.h"
#include "sim/sim_host.h"
#include "sim/summary_output.h"
#include "sim/trace_printer.h"
#include "sim/trace_summary.h"
#include "tools/console/console_text.h"
#include "tools/failure/failure.h"
#include "tools/failure/system_reason.h"
#include "tools/key_file/key_file_name.h"
#include "tools/safe_write/safe_write.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

constexpr char program[] = "korvane-sim";

// The summary as the run's sink: each frame's lines are written on as soon
// as they are finished.
struct SummarySink : TraceSink {
    TraceSummary summary;
    SummaryOutput output;
    void take(const TraceEvent &event) override {
        summarizeTraceEvent(summary, event);
        writeSummaryLines(output, takeSummaryLines(summary));
    }
};

struct PlotSink : TraceSink {
    DrivePlot plot;
    void take(const TraceEvent &event) override { plotTraceEvent(plot, event); }
};

// One run: what it was asked and where its events go.
struct Run {
    explicit Run(const RunOptions &asked) : options(asked) {}
    const RunOptions &options;
    TracePrinter trace;
    SummarySink summary;
    PlotSink plot;
    bool printing = false;
    bool summarizing = false;
    bool plotting = false;
};

// The run's one reporter of a failed step. Every message is escaped: a byte
// of a scenario or of a name never reaches the terminal raw, and a NUL byte
// never cuts the message short. What the plugin traced so far goes out
// before it.
int fail(Run &run, const StepOutcome &outcome) {
    flushTrace(run.trace);
    return reportOutcome(program, stepFailed(escapedText(outcome.message)));
}

int fail(Run &run, const FileOutcome &outcome) {
    return fail(run, stepFailed(outcomeMessage(outcome)));
}

// A command line that the run will not carry out.
int refuse(Run &run, const std::string &message) {
    flushTrace(run.trace);
    return reportBadCommandLine(program, escapedText(message));
}

// The scenario as a stream to read twice, once to check it and once to
// drive: the file itself, read a line at a time, or, where it cannot be read
// again (a pipe), its bytes in memory. Else what could not be done to it
// ("open" or "read", and the system's words).
FileOutcome openScenario(const std::string &path, std::unique_ptr<std::istream> &in) {
    const std::filesystem::path name = std::filesystem::u8path(path);
    errno = 0;
    auto file = std::make_unique<std::ifstream>(name, std::ios::binary);
    if (!*file) return fileFailed("open scenario", path, systemReason(errno));
    std::error_code error;
    if (std::filesystem::is_regular_file(name, error)) {
        in = std::move(file);
        return {};
    }
    // istream::read: a read error (a folder given as the scenario) sets the
    // stream's bad flag rather than reading as an empty scenario.
    char chunk[4096];
    std::string text;
    while (file->read(chunk, sizeof chunk) || file->gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(file->gcount()));
    if (file->bad()) return fileFailed("read scenario", path, systemReason(errno));
    in = std::make_unique<std::istringstream>(std::move(text));
    return {};
}

// What checking the scenario before the drive found: its frames, counted up
// to just past the picture's limit, or the first malformed line.
struct ScenarioCheck {
    std::uint64_t frames = 0;
    bool malformed = false;
    std::string error;
};

ScenarioCheck checkScenario(std::istream &in, std::uint64_t frameLimit) {
    ScenarioCheck check;
    ScenarioReader reader{in};
    FrameLine line;
    for (ScenarioStep step;
         (step = nextFrameLine(reader, line, check.error)) != ScenarioStep::End;) {
        if (step == ScenarioStep::Malformed) return check.malformed = true, check;
        check.frames += line.repeat;
        if (check.frames > frameLimit) break; // refused at once, the rest unread
    }
    return check;
}

// Why the plugin will bind no key from the current folder's key file, or ""
// when it can read one. Opened as the plugin's probe opens it; a folder opens
// on some systems and then fails the first read, so it is named as such.
std::string keyFileProblem() {
    errno = 0;
    std::ifstream file(keyFileName, keyFileMode);
    if (!file.is_open()) return std::string(keyFileName) + ": " + systemReason(errno);
    std::error_code error;
    if (std::filesystem::is_directory(keyFileName, error))
        return std::string(keyFileName) + " is a folder";
    errno = 0;
    file.peek();
    if (file.bad()) return std::string(keyFileName) + ": " + systemReason(errno);
    return "";
}

// Said once, on standard error, so that standard output stays the trace.
void noteKeyFile(const std::string &directory) {
    const std::string problem = keyFileProblem();
    if (problem.empty()) return;
    writeText(stderr, std::string(program) + ": " +
                          escapedText("no key file the plugin can read in '" + directory + "' (" +
                                      problem + ")") +
                          ": no key is bound: the gearbox stays in first gear; --dir names the "
                          "folder of the key file\n");
}

// The errno of a failed write to standard output so far, or 0.
int standardOutputError(const Run &run) {
    if (run.trace.writeError != 0) return run.trace.writeError;
    const SummaryOutput &summary = run.summary.output;
    if (summary.writeError != 0 && !summary.spooled) return summary.writeError;
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return errno != 0 ? errno : EIO;
    return 0;
}

// What a line asks of the process before its first frame: another current
// folder (relative to `base`, the --dir folder), the script started afresh on
// a new fiber with the plugin's module state left as it is. Failed, saying
// why, when it cannot be done.
StepOutcome changeProcess(const FrameLine &line, const std::filesystem::path &base) {
    if (line.folder) {
        const FileOutcome changed =
            changeDirectory((base / std::filesystem::u8path(*line.folder)).u8string());
        if (!changed.done) return stepFailed(outcomeMessage(changed));
    }
    if (!line.restart) return {};
    deleteScriptFiber();
    if (createScriptFiber(simRegisteredScript())) return {};
    return stepFailed("cannot make a new fiber to start the script again");
}

// Each frame resumes the script once, up to its next scriptWait. After the
// last frame the script stays suspended; it is never resumed again. A drive
// whose output can no longer be written stops there (done: finishing the
// outputs says why), and one whose line asks what cannot be done fails.
StepOutcome drive(const Run &run, std::istream &in) {
    std::error_code noError;
    const std::filesystem::path base = std::filesystem::current_path(noError);
    std::uint64_t frame = 0;
    std::uint32_t tick = firstFrameTick;
    ScenarioReader reader{in};
    FrameLine line;
    std::string error;
    for (ScenarioStep step; (step = nextFrameLine(reader, line, error)) != ScenarioStep::End;) {
        // Checked before the drive: only a file changed since reads otherwise.
        if (step == ScenarioStep::Malformed)
            return stepFailed("the scenario changed while it ran: line " + error);
        StepOutcome changed = changeProcess(line, base);
        if (!changed.done) return changed;
        for (std::uint32_t copy = 0; copy < line.repeat; ++copy) {
            if (line.tick)
                tick = *line.tick;
            else if (frame > 0)
                tick += frameTickStep;
            simBeginFrame(line.world, tick, ++frame);
            resumeScriptFiber();
            if (run.trace.writeError != 0 || run.summary.output.writeError != 0) return {};
        }
    }
    if (in.bad())
        return stepFailed("cannot read scenario '" + run.options.scenarioPath + "' again");
    return {};
}

// The outputs, once the drive is over: the rest of the trace, the summary
// after it, and last the picture, which replaces its file only when all
// before it was written.
int finishOutputs(Run &run, const std::filesystem::path &plotPath) {
    const RunOptions &options = run.options;
    flushTrace(run.trace);
    const char *outputName = options.summary == Summary::Instead ? "summary" : "trace";
    SummaryOutput &summary = run.summary.output;
    if (run.summarizing) writeSummaryLines(summary, finishTraceSummary(run.summary.summary));
    if (const int error = standardOutputError(run))
        return fail(run, stepFailed("cannot write the " + std::string(outputName) +
                                    " to standard output: " + systemReason(error)));
    if (run.summarizing) {
        const StepOutcome finished = finishSummaryOutput(summary);
        if (!finished.done) return fail(run, finished);
    }
    if (!run.plotting) return exitDone;
    const WriteOutcome plotted =
        replaceFileSafely(plotPath, drivePlotSvg(run.plot.plot, fileNameOf(options.scenarioPath)));
    return plotted.done ? exitDone
                        : fail(run, fileFailed("write plot", options.plotPath, plotted.reason));
}

// The run's sinks, in the order they take each event: the trace, the
// summary, the picture.
std::vector<TraceSink *> sinksOf(Run &run) {
    std::vector<TraceSink *> sinks;
    if (run.printing) sinks.push_back(&run.trace);
    if (run.summarizing) sinks.push_back(&run.summary);
    if (run.plotting) sinks.push_back(&run.plot);
    return sinks;
}

} // namespace

int runScenario(const RunOptions &options) {
    Run run(options);
    std::unique_ptr<std::istream> in;
    const FileOutcome opened = openScenario(options.scenarioPath, in);
    if (!opened.done) return fail(run, opened);
    const bool plotting = !options.plotPath.empty();
    const ScenarioCheck check = checkScenario(*in, plotting ? plotFrameLimit : ~std::uint64_t{0});
    if (in->bad())
        return fail(run, fileFailed("read scenario", options.scenarioPath, systemReason(errno)));
    if (check.malformed)
        return reportMalformedFile(program, escapedText(options.scenarioPath),
                                   escapedText(check.error));
    // Not a line at fault but the whole file: the message follows the name.
    if (check.frames == 0)
        return reportMalformedFile(program, escapedText(options.scenarioPath),
                                   " no frame line: a scenario has one line a frame, the word "
                                   "frame and its fields, such as: frame in_vehicle=1 vehicle=7 "
                                   "speed=0");
    if (plotting && check.frames > plotFrameLimit)
        return refuse(run, "--plot draws at most " + std::to_string(plotFrameLimit) + " frames; '" +
                               options.scenarioPath + "' has more than that");
    in->clear();
    in->seekg(0);

    // Named before the change of directory, so that a relative name means
    // what it meant on the command line.
    namespace fs = std::filesystem;
    const std::string plugin =
        options.pluginPath.empty() ? defaultPluginPath() : absolutePath(options.pluginPath);
    std::error_code noError;
    const fs::path plotPath =
        options.plotPath.empty() ? fs::path() : fs::absolute(fs::u8path(options.plotPath), noError);
    if (!options.plotPath.empty()) {
        bool refused = false;
        const std::string problem = plotTargetProblem(
            plotPath,
            {{"the scenario", fs::absolute(fs::u8path(options.scenarioPath), noError)},
             {"the plugin", fs::u8path(plugin)},
             {"the key file", fs::absolute(fs::u8path(options.directory), noError) / keyFileName}},
            refused);
        if (refused) return refuse(run, problem);
        if (!problem.empty()) return fail(run, fileFailed("write plot", options.plotPath, problem));
    }
    const FileOutcome changed = changeDirectory(options.directory);
    if (!changed.done) return fail(run, changed);
    noteKeyFile(options.directory);

    run.printing = options.summary != Summary::Instead;
    run.summarizing = options.summary != Summary::None;
    run.plotting = !options.plotPath.empty();
    if (run.summarizing)
        openSummaryOutput(run.summary.output, options.summary == Summary::AfterTrace);
    simSetSinks(sinksOf(run));
    // The sinks live in `run`: the host lets go of them however the run ends.
    const struct Detach {
        ~Detach() { simSetSinks({}); }
    } detach;
    LoadedPlugin loaded;
    const StepOutcome load = loadPlugin(plugin, loaded);
    if (!load.done) return fail(run, load);
    if (simRegisteredScript() == nullptr)
        return fail(run, stepFailed("the plugin registered no script"));
    if (!createScriptFiber(simRegisteredScript()))
        return fail(run, stepFailed("cannot make the script's fiber"));
    simSetYield(yieldScriptFiber);
    const StepOutcome driven = drive(run, *in);
    if (!driven.done) return fail(run, driven);
    return finishOutputs(run, plotPath);
}
