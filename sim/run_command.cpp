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
    explicit SummarySink(bool spooled) { openSummaryOutput(output, spooled); }
    TraceSummary summary;
    SummaryOutput output;
    void take(const TraceEvent &event) override {
        summarizeTraceEvent(summary, event);
        writeSummaryLines(output, takeSummaryLines(summary));
    }
    bool broken() const override { return output.writeError != 0; }
    Failure finish() override {
        writeSummaryLines(output, finishTraceSummary(summary));
        if (!output.spooled) {
            const int error =
                output.writeError != 0 ? output.writeError : standardOutputFlushError();
            if (error == 0) return {};
            Failure unwritten = systemFailure(error, Problem::OutputNotWritten);
            unwritten.names = {"summary"};
            return unwritten;
        }
        return finishSummaryOutput(output);
    }
};

// The picture, written once the drive is over: it replaces its file only
// when all before it was written.
struct PlotSink : TraceSink {
    PlotSink(std::filesystem::path target, std::string asked, std::string scenario)
        : path(std::move(target)), named(std::move(asked)), title(std::move(scenario)) {}
    std::filesystem::path path;
    std::string named; // as the command line gave it
    std::string title;
    DrivePlot plot;
    void take(const TraceEvent &event) override { plotTraceEvent(plot, event); }
    Failure finish() override {
        const Failure written = replaceFileSafely(path, drivePlotSvg(plot, title));
        return written ? during(written, Step::WritePlot, named) : Failure{};
    }
};

// One run: what it was asked and where its events go, in the order they
// take each event: the trace, the summary, the picture.
struct Run {
    explicit Run(const RunOptions &asked) : options(asked) {}
    const RunOptions &options;
    std::vector<std::unique_ptr<TraceSink>> sinks;
};

// The run's one reporter of a failure, after what the plugin traced so far.
// Its paths and names are escaped: a byte of a scenario or of a name never
// reaches the terminal raw.
int fail(Run &run, const Failure &failure) {
    for (const auto &sink : run.sinks) sink->flush();
    return reportFailure(program, failure);
}

// A command line that the run will not carry out.
int refuse(Run &run, const std::string &message) {
    for (const auto &sink : run.sinks) sink->flush();
    return reportBadCommandLine(program, escapedText(message));
}

// The scenario as a stream to read twice, once to check it and once to
// drive: the file itself, read a line at a time, or, where it cannot be read
// again (a pipe), its bytes in memory. Else what could not be done to it.
Failure openScenario(const std::string &path, std::unique_ptr<std::istream> &in) {
    const std::filesystem::path name = std::filesystem::u8path(path);
    errno = 0;
    auto file = std::make_unique<std::ifstream>(name, std::ios::binary);
    if (!*file) return during(systemFailure(errno), Step::OpenScenario, path);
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
    if (file->bad()) return during(systemFailure(errno), Step::ReadScenario, path);
    in = std::make_unique<std::istringstream>(std::move(text));
    return {};
}

// What checking the scenario before the drive found: its frames, counted up
// to just past the picture's limit, or the first malformed line.
struct ScenarioCheck {
    std::uint64_t frames = 0;
    bool malformed = false;
    std::string problem;
};

ScenarioCheck checkScenario(std::istream &in, std::uint64_t frameLimit) {
    ScenarioCheck check;
    ScenarioReader reader{in};
    FrameLine line;
    for (ScenarioStep step; (step = nextFrameLine(reader, line)) != ScenarioStep::End;) {
        if (step == ScenarioStep::Malformed) {
            check.malformed = true;
            check.problem = reader.problem;
            return check;
        }
        check.frames += line.repeat;
        if (check.frames > frameLimit) break; // refused at once, the rest unread
    }
    return check;
}

// Why the plugin will bind no key from the current folder's key file, in
// `directory`; empty when it can read one. Opened as the plugin's probe opens
// it; a folder opens on some systems and then fails the first read, so it is
// named as such.
Failure keyFileProblem(const std::string &directory) {
    const auto problem = [&](Failure failure) {
        failure.names = {directory, keyFileName};
        return failure;
    };
    errno = 0;
    std::ifstream file(keyFileName, keyFileMode);
    if (!file.is_open()) return problem(systemFailure(errno, Problem::NoKeyFileHere));
    std::error_code error;
    if (std::filesystem::is_directory(keyFileName, error))
        return problem(failureOf(Problem::NoKeyFileFolderHere));
    errno = 0;
    file.peek();
    if (file.bad()) return problem(systemFailure(errno, Problem::NoKeyFileHere));
    return {};
}

// Said once, on standard error, so that standard output stays the trace: a
// note, not a failure of the run.
void noteKeyFile(const std::string &directory) {
    if (const Failure problem = keyFileProblem(directory))
        writeText(stderr, std::string(program) + ": " + failureMessage(problem) + "\n");
}

// What a line asks of the process before its first frame: another current
// folder (relative to `base`, the --dir folder), the script started afresh on
// a new fiber with the plugin's module state left as it is. Failed, saying
// why, when it cannot be done.
Failure changeProcess(const FrameLine &line, const std::filesystem::path &base) {
    if (line.folder)
        if (Failure changed =
                changeDirectory((base / std::filesystem::u8path(*line.folder)).u8string()))
            return changed;
    if (!line.restart) return {};
    deleteScriptFiber();
    if (createScriptFiber(simRegisteredScript())) return {};
    return failureOf(Problem::NoRestartFiber);
}

// Each frame resumes the script once, up to its next scriptWait. After the
// last frame the script stays suspended; it is never resumed again. A drive
// whose output can no longer be written stops there (done: finishing the
// outputs says why), and one whose line asks what cannot be done fails.
Failure drive(const Run &run, std::istream &in) {
    std::error_code noError;
    const std::filesystem::path base = std::filesystem::current_path(noError);
    std::uint64_t frame = 0;
    std::uint32_t tick = firstFrameTick;
    ScenarioReader reader{in};
    FrameLine line;
    for (ScenarioStep step; (step = nextFrameLine(reader, line)) != ScenarioStep::End;) {
        // Checked before the drive: only a file changed since reads otherwise.
        if (step == ScenarioStep::Malformed)
            return failureOf(Problem::ScenarioChanged, {reader.problem});
        if (Failure changed = changeProcess(line, base)) return changed;
        for (std::uint32_t copy = 0; copy < line.repeat; ++copy) {
            if (line.tick)
                tick = *line.tick;
            else if (frame > 0)
                tick += frameTickStep;
            simBeginFrame(line.world, tick, ++frame);
            resumeScriptFiber();
            for (const auto &sink : run.sinks)
                if (sink->broken()) return {};
        }
    }
    if (!in.bad()) return {};
    Failure unread = failureOf(Problem::ScenarioUnreadableAgain);
    unread.path = run.options.scenarioPath;
    return unread;
}

// The outputs, once the drive is over, each finished in turn: the rest of
// the trace, the summary after it, and last the picture.
int finishOutputs(Run &run) {
    for (const auto &sink : run.sinks)
        if (const Failure failure = sink->finish()) return fail(run, failure);
    return exitDone;
}

} // namespace

int runScenario(const RunOptions &options) {
    Run run(options);
    std::unique_ptr<std::istream> in;
    if (const Failure opened = openScenario(options.scenarioPath, in)) return fail(run, opened);
    const bool plotting = !options.plotPath.empty();
    const ScenarioCheck check = checkScenario(*in, plotting ? plotFrameLimit : ~std::uint64_t{0});
    if (in->bad())
        return fail(run, during(systemFailure(errno), Step::ReadScenario, options.scenarioPath));
    if (check.malformed)
        return reportMalformedFile(program, escapedText(options.scenarioPath),
                                   escapedText(check.problem));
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
        const Failure unfit = checkPlotTarget(
            plotPath,
            {{"the scenario", fs::absolute(fs::u8path(options.scenarioPath), noError)},
             {"the plugin", fs::u8path(plugin)},
             {"the key file", fs::absolute(fs::u8path(options.directory), noError) / keyFileName}});
        if (unfit.problem == Problem::PlotOverInput) return fail(run, unfit);
        if (unfit) return fail(run, during(unfit, Step::WritePlot, options.plotPath));
    }
    if (const Failure changed = changeDirectory(options.directory)) return fail(run, changed);
    noteKeyFile(options.directory);

    if (options.summary != Summary::Instead) run.sinks.push_back(std::make_unique<TracePrinter>());
    if (options.summary != Summary::None)
        run.sinks.push_back(std::make_unique<SummarySink>(options.summary == Summary::AfterTrace));
    if (plotting)
        run.sinks.push_back(std::make_unique<PlotSink>(plotPath, options.plotPath,
                                                       fileNameOf(options.scenarioPath)));
    std::vector<TraceSink *> sinks;
    for (const auto &sink : run.sinks) sinks.push_back(sink.get());
    simSetSinks(sinks);
    // The sinks live in `run`: the host lets go of them however the run ends.
    const struct Detach {
        ~Detach() { simSetSinks({}); }
    } detach;
    LoadedPlugin loaded;
    if (const Failure load = loadPlugin(plugin, loaded)) return fail(run, load);
    if (simRegisteredScript() == nullptr) return fail(run, failureOf(Problem::NoScript));
    if (!createScriptFiber(simRegisteredScript())) return fail(run, failureOf(Problem::NoFiber));
    simSetYield(yieldScriptFiber);
    if (const Failure driven = drive(run, *in)) return fail(run, driven);
    return finishOutputs(run);
}
