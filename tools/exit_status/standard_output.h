// Standard output at the program's end: flushed, checked and closed, so that
// a write that failed on the way (a full disk) is never taken for success.
#pragma once

// Returns `status`; when it is exitDone and a write to standard output
// failed, says so with the system's reason and returns exitUnusableFile.
// `lastError` is errno as the command left it: the reason of a write that
// failed in a flush of the command's own, which left nothing to flush here.
int closeStandardOutput(const char *program, int status, int lastError);
