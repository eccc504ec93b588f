// Where run --plot may put its picture: never over a file the run reads (the
// scenario, the plugin, the key file), however it is named, and only in a
// folder that is there, so that a run that cannot keep the picture says so
// before it starts.
#pragma once

#include "tools/failure/failure.h"

#include <filesystem>
#include <string>
#include <vector>

struct RunInput {
    std::string what; // "the scenario", ...
    std::filesystem::path path;
};

// Empty when the picture may go to `plot`; else why not: Problem::PlotOverInput,
// a mistake of the command line, for an input of the run, or the system's
// error for a folder that cannot take it.
Failure checkPlotTarget(const std::filesystem::path &plot, const std::vector<RunInput> &inputs);
