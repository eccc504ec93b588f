// How korvane-sim and korvane-keys fail, and how they end: one value for
// every failure, put into words only by the reporter, from one table.
//
//   0  done
//   1  a file that could not be used (named, with the system's reason)
//   2  a bad command line, or a malformed scenario (named by file and line)
//   3  a file was changed as asked, but not all went well after: it is not yet
//      on disk, or its report could not be written
#pragma once

#include "tools/failure/system_reason.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

inline constexpr int exitDone = 0;
inline constexpr int exitUnusableFile = 1;
inline constexpr int exitBadCommandLine = 2;
inline constexpr int exitSavedBut = 3;

// What went wrong, in the program's terms. Each has one row in
// failure_text.cpp: its sentence and whether it is a mistake of the command
// line. The sentence may name the system's error and the value's names.
enum class Problem : unsigned char {
    None,
    System, // the system's error alone
    // A file that a key file edit may not change, or cannot change safely.
    IsFolder,
    NotRegularFile,
    DanglingLink,
    DanglingLinkUnnamed,
    DanglingLinkShown,
    SavedAsUtf16,
    Unreadable,
    ReadOnly,
    ReadOnlyAttribute,
    Immutable,
    AppendOnly,
    ReadOnlyMount,
    NotYours,
    BindMount,
    StickyFolder,
    FolderUnreadable,
    FolderNotWritable,
    FolderMissing,
    NameTooLong,
    HeldNoWrites,
    HeldNoReads,
    HeldUnreadable,
    // The lock beside the key file, and other programs at the file.
    LockFileIsLink,
    LockFileIsFolder,
    LockFileNotRegular,
    LockFileNotYours,
    KeyFileBusy,
    KeyFileBeingWritten,
    WriterAtTheSave,
    OtherFileKeptAs,
    OtherLockHeld,
    WaitingForLease,
    LeaseNotGivenUp,
    // The save's own steps.
    StoppedBeforeSave,
    NameTaken,
    ContentNotMade,
    CopyUnreadable,
    NotAsPlanned,
    NoBackupName,
    BackupFailed,
    NotYetOnDisk,
    ReportNotWritten,
    VerdictNotRead,
    StandardOutputNotWritten,
    // Edits that set refuses.
    MisnamedNewFile,
    BrokenBinding,
    NothingWritten,
    // Mistakes in a NAME=KEY of the command line.
    NotAssignment,
    UnknownKeyName,
    BareNumber,
    BareNumberOfKey,
    BadHexCode,
    UnknownKey,
    // A key file not there, with what is there instead.
    MissingMisnamedBeside,
    MissingMisnamedBesideMany,
    MissingKeptBeside,
    MissingKeptBesideWritten,
    MissingAsideBeside,
    // The simulator's run.
    LoaderSaid,
    NoDllMain,
    NoScript,
    NoFiber,
    NoRestartFiber,
    ScenarioChanged,
    ScenarioUnreadableAgain,
    OutputNotWritten,
    SummaryNotWritten,
    PlotOverInput,
    NoKeyFileHere,
    NoKeyFileFolderHere,
    UnloadUnknownFile,
    UnloadFailed,
    StillLoaded,
    Count
};

// What was tried when it failed: "cannot STEP 'PATH'" leads the message.
// None for a failure whose sentence says all.
enum class Step : unsigned char {
    None,
    OpenKeyFile,
    ReadKeyFile,
    ChangeKeyFile,
    SaveKeyFile,
    OpenScenario,
    ReadScenario,
    WritePlot,
    ChangeIntoDirectory,
    LoadPlugin,
    Count
};

// What became of the file the failure concerns.
enum class Fate : unsigned char {
    NoChangeMeant, // nothing was to change (a read), or nothing is said of it
    AsItWas,       // a change was meant, and the file is as it was
    NothingMade,   // a change was meant, and there was no file: none was made
    OldKeptAs,     // the change failed half way; the old file is kept as `kept`
    SavedBut,      // the change is saved; the problem is what failed after it
    Count
};

// One failure: empty (no problem) when all went well.
struct Failure {
    Problem problem = Problem::None;
    Step step = Step::None;
    std::string path; // the file it concerns, UTF-8 as given
    Fate fate = Fate::NoChangeMeant;
    std::optional<SystemError> error;
    std::vector<std::string> names; // {1}, {2}... of the sentence
    std::string kept;               // the old file's copy, for OldKeptAs

    explicit operator bool() const { return problem != Problem::None; }
};

inline Failure failureOf(Problem problem, std::initializer_list<std::string> names = {}) {
    Failure failure;
    failure.problem = problem;
    failure.names = names;
    return failure;
}

// The system's error, as a failure of its own or as the error of another.
inline Failure systemFailure(SystemError error, Problem problem = Problem::System) {
    Failure failure = failureOf(problem);
    failure.error = error;
    return failure;
}

// The same failure, said of what was tried on which file and with its fate;
// a fate that a change was made, or made half, stays.
inline Failure during(Failure failure, Step step, std::string path,
                      Fate fate = Fate::NoChangeMeant) {
    failure.step = step;
    failure.path = std::move(path);
    if (failure.fate != Fate::SavedBut && failure.fate != Fate::OldKeptAs) failure.fate = fate;
    return failure;
}

// The same failure with its fate.
inline Failure withFate(Failure failure, Fate fate) {
    failure.fate = fate;
    return failure;
}

// The failure in words: "cannot STEP 'PATH': SENTENCE", with "; it is left as
// it was" or "; nothing was made" after it for those fates, "; the old file
// is kept as KEPT" for that one; for a change saved all the same, "the change
// to 'PATH' is saved, but SENTENCE". Paths escaped, in the platform's
// separator; the sentence from the table.
std::string failureMessage(const Failure &failure);

// The status the program ends with: exitSavedBut for a change saved all the
// same, exitBadCommandLine for a mistake of the command line, else
// exitUnusableFile; exitDone for no failure.
int failureStatus(const Failure &failure);

// Whether the failure is a mistake of the command line said with the hint
// "Try 'PROGRAM --help'." after it.
bool failureWantsHelpHint(const Failure &failure);

// The one reporter of a failure: "PROGRAM: MESSAGE" on standard error, after
// whatever standard output holds so far, and the help hint when it wants
// one. Returns failureStatus.
int reportFailure(const char *program, const Failure &failure);

// "PROGRAM: MESSAGE" and the one hint "Try 'PROGRAM --help'." on standard
// error: the mistake stays in sight, not under the whole usage. Returns
// exitBadCommandLine.
int reportBadCommandLine(const char *program, const std::string &message);

// "PROGRAM: PATH:LINE: PROBLEM" on standard error, for a file whose contents do
// not follow its format; `where` is "LINE: PROBLEM". Returns exitBadCommandLine.
int reportMalformedFile(const char *program, const std::string &path, const std::string &where);
