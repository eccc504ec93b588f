// Standard output at the program's end: flushed, checked and closed, so that
// a write that failed on the way (a full disk) is never taken for success.
#pragma once

#include <string>

// Returns `status`; when it is exitDone and a write to standard output
// failed, says so with the system's reason and returns exitUnusableFile, or,
// once a change was saved this run (noteChangeSaved), says that the change
// is saved but its report is not, and returns exitSavedBut.
// `lastError` is errno as the command left it: the reason of a write that
// failed in a flush of the command's own, which left nothing to flush here.
int closeStandardOutput(const char *program, int status, int lastError);

// Tells closeStandardOutput that the change to the file at `path` is saved:
// a report that cannot be written after it is no failure of the save.
void noteChangeSaved(const std::string &path);
