// Where run --plot may put its picture: never over a file the run reads (the
// scenario, the plugin, the key file), however it is named, and only in a
// folder that is there, so that a run that cannot keep the picture says so
// before it starts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct RunInput {
    std::string what; // "the scenario", ...
    std::filesystem::path path;
};

// "" when the picture may go to `plot`; else why not. `refused` tells a
// refusal (an input of the run named) from a folder that cannot take it.
std::string plotTargetProblem(const std::filesystem::path &plot,
                              const std::vector<RunInput> &inputs, bool &refused);
