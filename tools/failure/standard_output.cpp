#include "tools/failure/standard_output.h"

#include "tools/console/console_text.h"
#include "tools/failure/failure.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace {

std::string savedPath; // the file whose change this run saved; empty: none

} // namespace

void noteChangeSaved(const std::string &path) { savedPath = path; }

int closeStandardOutput(const char *program, int status, int lastError) {
    errno = 0;
    std::cout.flush(); // flushes stdout too, while the two are in step
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout.good();
    int error = errno;
    errno = 0;
    const bool closed = std::fclose(stdout) == 0;
    if (error == 0) error = errno;
    if (error == 0) error = lastError;
    if ((flushed && closed) || status != exitDone) return status;
    Failure failure = systemFailure(error != 0 ? error : EIO, Problem::StandardOutputNotWritten);
    if (!savedPath.empty()) {
        failure.problem = Problem::ReportNotWritten;
        failure = during(failure, Step::None, savedPath, Fate::SavedBut);
    }
    // Standard output is closed: the message goes to standard error alone.
    writeText(stderr, std::string(program) + ": " + failureMessage(failure) + "\n");
    return failureStatus(failure);
}
