// Why the doctor could not open a key file to read it.
#pragma once

#include <filesystem>
#include <string>

// For the file at `file`, whose open failed with `error` (errno): the
// system's reason; on Windows, for a file that another program holds open
// sharing no reads, that program too and what to do.
std::string openRefusal(const std::filesystem::path &file, int error);
