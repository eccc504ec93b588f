#include "tools/failure/failure.h"

#include "tools/console/console_text.h"

#include <cstdio>
#include <iostream>

namespace {

// Standard output first, so that a message lands after what was printed
// before it when both streams go to one terminal.
void report(const char *program, const std::string &message) {
    std::cout.flush();
    std::fflush(stdout);
    writeText(stderr, std::string(program) + ": " + message + "\n");
}

} // namespace

int reportFailure(const char *program, const Failure &failure) {
    if (!failure) return exitDone;
    if (failureWantsHelpHint(failure))
        return reportBadCommandLine(program, failureMessage(failure));
    report(program, failureMessage(failure));
    return failureStatus(failure);
}

int reportBadCommandLine(const char *program, const std::string &message) {
    report(program, message);
    writeText(stderr, "Try '" + std::string(program) + " --help'.\n");
    return exitBadCommandLine;
}

int reportMalformedFile(const char *program, const std::string &path, const std::string &where) {
    report(program, shownPath(path) + ":" + escapedText(where));
    return exitBadCommandLine;
}
