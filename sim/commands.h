// korvane-sim's subcommands. Each returns the program's exit status, by the
// rule of tools/failure/failure.h.
#pragma once

#include <string>
#include <vector>

// The story of the drive for people (trace_summary.h): none, after the trace
// on standard error, or instead of the trace on standard output.
enum class Summary { None, AfterTrace, Instead };

struct RunOptions {
    std::string scenarioPath;
    std::string directory = ".";
    std::string pluginPath; // empty: the plugin of the program's build
    Summary summary = Summary::None;
    std::string plotPath; // empty: no picture
};

int runScenario(const RunOptions &options);
int printKeyBindings(const std::vector<std::string> &files);
