// Why the doctor could not open a key file to read it.
#pragma once

#include "tools/failure/failure.h"

#include <filesystem>

// For the file at `file`, whose open failed with `error` (errno): the
// system's error; on Windows, for a file that another program holds open
// sharing no reads, Problem::HeldUnreadable.
Failure openFailure(const std::filesystem::path &file, int error);
