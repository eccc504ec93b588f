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

std::string outcomeMessage(const FileOutcome &outcome) {
    if (outcome.savedBut)
        return "the change to '" + shownPath(outcome.path) + "' is saved, but " + outcome.reason;
    const char *left = !outcome.untouched   ? ""
                       : outcome.wasMissing ? "; nothing was made"
                                            : "; it is left as it was";
    return "cannot " + outcome.action + " '" + shownPath(outcome.path) + "': " + outcome.reason +
           left;
}

int reportOutcome(const char *program, const FileOutcome &outcome) {
    if (outcome.done) return exitDone;
    report(program, outcomeMessage(outcome));
    return outcome.savedBut ? exitSavedBut : exitUnusableFile;
}

int reportOutcome(const char *program, const StepOutcome &outcome) {
    return outcome.done ? exitDone : reportUnusable(program, outcome.message);
}

int reportUnusable(const char *program, const std::string &message) {
    report(program, message);
    return exitUnusableFile;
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
