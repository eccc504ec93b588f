// The save of a key file through a file system that records its calls and
// fails the Nth call of any kind with any failure: every step's failure, row
// by row, with what becomes of the file, its backup, the exit status and
// the words, and the order of the steps. The same rows run on Linux (a unit
// test) and for the Windows build under Wine (key_file_save_check.exe).
#pragma once

#include <filesystem>
#include <ostream>

// Runs every row in `folder` (made empty first), writing "FAIL ROW: WHAT"
// for each fault to `out`; returns how many there were.
int checkSaveSeam(const std::filesystem::path &folder, std::ostream &out);
