/*
 * Prints a program's error messages on standard error and returns the exit status that belongs to
 * each. The public functions word the message and pass it to one helper.
 */
#include "tools/exit_status/exit_status.h"

#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

// Standard output first, so that a message lands after what was printed
// before it when both streams go to one terminal.
void report(const char *program, const std::string &message) {
    std::cout.flush();
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
}

} // namespace

// An errno of 0 records no failure, and strerror would describe it as success.
std::string systemReason(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

int reportUnusableFile(const char *program, const std::string &action, const std::string &path,
                       const std::string &reason) {
    return reportUnusable(program, "cannot " + action + " '" + path + "': " + reason);
}

int reportUnusable(const char *program, const std::string &message) {
    report(program, message);
    return exitUnusableFile;
}

int reportBadCommandLine(const char *program, const std::string &message, const char *usage) {
    report(program, message);
    std::fputs(usage, stderr);
    return exitBadCommandLine;
}

// `where` begins with the line number: "a.txt" with "7: bad value" prints "a.txt:7: bad value"
// after the program's name.
int reportMalformedFile(const char *program, const std::string &path, const std::string &where) {
    report(program, path + ":" + where);
    return exitBadCommandLine;
}
