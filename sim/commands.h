// korvane-sim's subcommands. Each returns the program's exit status, by the
// rule of tools/exit_status/exit_status.h.
#pragma once

#include <string>
#include <vector>

struct RunOptions {
    std::string scenarioPath;
    std::string directory = ".";
    std::string pluginPath; // empty: the plugin built beside the program
    bool summary = false;   // also a timeline for people, on standard error
};

int runScenario(const RunOptions &options);
int printKeyBindings(const std::vector<std::string> &files);
