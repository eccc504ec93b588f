// How korvane-sim and korvane-keys end, and how they say why: one rule for
// both programs, and one way of wording each kind of failure.
//
//   0  done
//   1  a file that could not be used (named, with the system's reason)
//   2  a bad command line, or a malformed scenario (named by file and line)
//   3  a file was changed as asked, but not all went well after: it is not yet
//      on disk, or its report could not be written
#pragma once

#include <string>
#include <utility>

inline constexpr int exitDone = 0;
inline constexpr int exitUnusableFile = 1;
inline constexpr int exitBadCommandLine = 2;
inline constexpr int exitSavedBut = 3;

// What a fallible step on a file did, as one value: done, or what it could
// not do, on which path, why (the system's reason where the system gave one),
// and what became of the file: left as it was, or, for a change saved all
// the same, what failed after it.
struct FileOutcome {
    bool done = true;
    std::string action; // what was tried, as "read key file"
    std::string path;
    std::string reason;
    bool untouched = false;  // a change was meant, and the file is as it was
    bool wasMissing = false; // untouched, and there was no file: nothing was made
    bool savedBut = false;   // the change is saved; `reason` is what failed after it
};

inline FileOutcome fileFailed(std::string action, std::string path, std::string reason,
                              bool untouched = false) {
    return {false, std::move(action), std::move(path), std::move(reason), untouched, false, false};
}

// A change to the file at `path` that was made though something after it
// failed: `what`, as "its report cannot be written to standard output: REASON".
inline FileOutcome fileSavedBut(std::string path, std::string what) {
    return {false, "", std::move(path), std::move(what), false, false, true};
}

// What a fallible step that is not on one file did (loading a plugin, a
// stream's write), as one value: done, or the message that says what failed
// and why, worded where the failure was met.
struct StepOutcome {
    bool done = true;
    std::string message;
};

inline StepOutcome stepFailed(std::string message) { return {false, std::move(message)}; }

// A file's failure in words: "cannot ACTION 'PATH': REASON", with "; it is
// left as it was" when the file is untouched ("; nothing was made" when there
// was none); for a change saved all the same, "the change to 'PATH' is saved,
// but WHAT". PATH escaped, in the platform's separator.
std::string outcomeMessage(const FileOutcome &outcome);

// The one reporter of an outcome: exitDone when it is done; else "PROGRAM:
// MESSAGE" on standard error, after whatever standard output holds so far,
// and exitUnusableFile, or exitSavedBut for a change saved all the same.
int reportOutcome(const char *program, const FileOutcome &outcome);
int reportOutcome(const char *program, const StepOutcome &outcome);

// "PROGRAM: MESSAGE" on standard error, for a file that could not be used
// when the code that met the failure has worded it already ("cannot load
// plugin 'PATH': REASON"). Returns exitUnusableFile.
int reportUnusable(const char *program, const std::string &message);

// "PROGRAM: MESSAGE" and the one hint "Try 'PROGRAM --help'." on standard
// error: the mistake stays in sight, not under the whole usage. Returns
// exitBadCommandLine.
int reportBadCommandLine(const char *program, const std::string &message);

// "PROGRAM: PATH:LINE: PROBLEM" on standard error, for a file whose contents do
// not follow its format; `where` is "LINE: PROBLEM". Returns exitBadCommandLine.
int reportMalformedFile(const char *program, const std::string &path, const std::string &where);
