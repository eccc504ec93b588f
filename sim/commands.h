// korvane-sim's subcommands. Each returns the program's exit status:
// 0 success, 1 a file or plugin that could not be used, 2 a bad command line
// or a malformed scenario.
#pragma once

#include <string>
#include <vector>

struct RunOptions {
    std::string scenarioPath;
    std::string directory = ".";
    std::string pluginPath; // empty: the plugin of the program's build
    bool summary = false;   // also a timeline for people, on standard error
};

int runScenario(const RunOptions &options);
int printKeyBindings(const std::vector<std::string> &files);
