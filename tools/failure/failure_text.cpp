// Every sentence a failure can print, one row per Problem, and the words of
// each Step: the one place to change what a failure says.
#include "tools/failure/failure.h"

#include "tools/console/console_text.h"

#include <cstddef>
#include <iterator>

namespace {

// In a sentence, {error} is the system's reason, {path} the file's path as
// shown, {1}, {2}... the failure's names.
enum class Kind : unsigned char {
    File,    // a file or a step that could not be used: exit status 1
    Mistake, // a mistake of the command line: exit status 2
    Usage,   // the same, said with the hint to the help
};

// A row repeats its Problem so that rowsInOrder can compare it with the row's position at compile
// time. At run time the position alone finds the row.
struct ProblemText {
    Problem problem;
    // Sets the exit status, and whether the hint to the help follows, unless the fate is SavedBut:
    // failureStatus then never looks at it.
    Kind kind;
    // Follows "cannot STEP 'PATH': " in a message with a step and stands alone in one without, so
    // most rows leave out the file's name.
    const char *sentence;
};

// The clauses that several sentences share.
#define NOT_YOURS "; ask its owner, or change it as the user it belongs to"
// These clauses are macros because only string literals standing side by side join into one; a
// constexpr pointer could not be put into the middle of a row's sentence.
#define NOT_THE_LOCK_FILE ", not the lock file the key file needs there: move it away"
// Breaks off after "lets no one ", so a row that uses it must go on with the verb, as in "write
// it; close that program".
#define HELD_OPEN "{error}: another program (perhaps the game) has it open and lets no one "
#define LINK_TO_NOTHING "it is a symbolic link to a file that does not exist"
// Starts with a semicolon and a line break, so it can only close a sentence, and what stands
// before it needs no full stop.
#define ONE_DIGIT ";\na single digit is that digit's key: FirstGear=1 is the 1 key on the top row"
#define EXPLORER_HIDES                                                                             \
    " (Explorer hides the end of known file names; to see it: View, Show, File name extensions)"
// Starts with a colon, so the row before it ends in the bare fact, such as the folder and the
// reason in brackets.
#define NO_KEY_BOUND                                                                               \
    ": no key is bound: the gearbox stays in first gear; --dir names the folder of the key file"
#define NAME_IT_ITSELF ": name the key file itself, or make the file the link names first"

// Short names that keep a row on few lines; they hold the same values as the enumerators, so
// either spelling works in a row.
constexpr Kind F = Kind::File, M = Kind::Mistake, U = Kind::Usage;

// Indexed by the number of the Problem, so a new row goes at the place its enumerator has in the
// enum, not at the end. The numbers in braces count from 1 in the failure's names: a row that says
// {1} and {2} relies on whoever makes the failure to give two names in that order.
constexpr ProblemText problemTexts[] = {
    {Problem::None, Kind::File, ""},
    {Problem::System, F, "{error}"},
    {Problem::IsFolder, F, "it is a folder, not a file"},
    {Problem::NotRegularFile, F,
     "it is not a regular file (a FIFO, a device or the like): name the key file itself"},
    {Problem::DanglingLink, M,
     "it is a symbolic link to '{1}', which does not exist" NAME_IT_ITSELF},
    {Problem::DanglingLinkUnnamed, M, LINK_TO_NOTHING NAME_IT_ITSELF},
    {Problem::DanglingLinkShown, M, LINK_TO_NOTHING " ('{1}')" NAME_IT_ITSELF},
    {Problem::SavedAsUtf16, F,
     "it is saved as UTF-16, which the plugin cannot read: save it as ANSI or UTF-8 first "
     "(Notepad: File, Save as, Encoding)"},
    {Problem::Unreadable, F, "{error}: you may not read it" NOT_YOURS},
    {Problem::ReadOnly, F,
     "it is read-only (no one may write it): make it writable first (chmod u+w) if you mean to "
     "change it"},
    {Problem::ReadOnlyAttribute, F,
     "it is read-only: clear Read-only in its Properties first if you mean to change it"},
    {Problem::Immutable, F,
     "it is immutable (chattr +i): no one may change it until root clears the flag (chattr -i "
     "FILE)"},
    {Problem::AppendOnly, F,
     "it may only be added to (chattr +a), not rewritten: no one may change it until root "
     "clears the flag (chattr -a FILE)"},
    {Problem::ReadOnlyMount, F,
     "{error}: it is on a file system mounted read-only; copy it elsewhere, or mount that file "
     "system for writing first"},
    {Problem::NotYours, F, "{error}: you may not change it" NOT_YOURS},
    {Problem::BindMount, F,
     "it is a mount of its own (a bind mount), which no file can replace: change the file it is "
     "mounted from"},
    {Problem::StickyFolder, F,
     "its folder lets only a file's owner replace it (the sticky bit), and it is not "
     "yours" NOT_YOURS},
    {Problem::FolderUnreadable, F,
     "{error}: you may not read its folder, which flushing the save to disk needs; ask the "
     "folder's owner, or change it as the user the folder belongs to"},
    {Problem::FolderNotWritable, F,
     "{error}: you may not make files in its folder, which saving it safely needs; ask the "
     "folder's owner, or change it as the user the folder belongs to"},
    {Problem::FolderMissing, F,
     "{error}: its folder is not there; check the path, or make the folder first"},
    {Problem::NameTooLong, F,
     "its name is too long for the temporary that the save writes beside it (the name and {1} "
     "more bytes): a key file's name may be {2} bytes long here; rename it"},
    {Problem::HeldNoWrites, F,
     HELD_OPEN "write it; close that program, or save again after the game has ended"},
    {Problem::HeldNoReads, F,
     HELD_OPEN "read it; close that program, or save again after the game has ended"},
    {Problem::HeldUnreadable, F,
     HELD_OPEN "read it; close that program, or run korvane-keys again after the game has ended"},
    {Problem::LockFileIsLink, F, "'{1}' is a symbolic link" NOT_THE_LOCK_FILE},
    {Problem::LockFileIsFolder, F, "'{1}' is a folder" NOT_THE_LOCK_FILE},
    {Problem::LockFileNotRegular, F, "'{1}' is not a regular file" NOT_THE_LOCK_FILE},
    {Problem::LockFileNotYours, F, "{error}: you may not use its lock file '{1}'" NOT_YOURS},
    {Problem::KeyFileBusy, F, "the key file is being changed by another program"},
    {Problem::KeyFileBeingWritten, F,
     "another program is writing the key file; run the command again when it is done"},
    {Problem::WriterAtTheSave, F,
     "another program opened the old file to write it at that moment, so its change is not in "
     "the key file: look at the file, and run the command again if need be"},
    {Problem::OtherFileKeptAs, F,
     "another program renamed its own file over the key file at that moment, and it could not be "
     "put back: it is kept as '{1}'; look at both, and run the command again if need be"},
    {Problem::OtherLockHeld, F,
     "another program holds a lock on the file; run the command again when it is done"},
    {Problem::WaitingForLease, F,
     "another program holds the key file with a lease; waiting up to 5 seconds for it to let "
     "go"},
    {Problem::LeaseNotGivenUp, F,
     "another program holds the key file with a lease and does not let go of it; close that "
     "program, or run the command again when it is done"},
    {Problem::StoppedBeforeSave, F, "stopped by Ctrl+C or a signal before the save"},
    {Problem::NameTaken, F, "{error}"},
    {Problem::ContentNotMade, F, "the new content could not be made"},
    {Problem::CopyUnreadable, F, "cannot read it: {error}"},
    {Problem::NotAsPlanned, F,
     "read back, the change would not give the asked keys and the others as before"},
    {Problem::NoBackupName, F,
     "cannot keep a copy of it: every name from .bak to .bak.{1} is taken; remove the copies "
     "you no longer need"},
    {Problem::BackupFailed, F, "cannot keep a copy of it: {error}"},
    {Problem::NotYetOnDisk, F, "not yet on disk: {error}"},
    {Problem::ReportNotWritten, F, "its report cannot be written to standard output: {error}"},
    {Problem::VerdictNotRead, F, "its verdict cannot be read: {error}"},
    {Problem::StandardOutputNotWritten, F, "cannot write standard output: {error}"},
    {Problem::MisnamedNewFile, M,
     "will not make {path}: the plugin reads only {1}.\nName it {1}, or give --force to make it "
     "anyway."},
    {Problem::BrokenBinding, M, "will not set {1} to {2}: {3}.\n{4}."},
    {Problem::NothingWritten, M,
     "nothing was written to {path}.\nTo save it anyway, give --force after set."},
    {Problem::NotAssignment, U, "'{1}' is not NAME=KEY, such as Clutch=Shift"},
    {Problem::UnknownKeyName, U, "'{1}' is not a key of the key file; they are {2}"},
    {Problem::BareNumber, U, "'{1}' is a number: write the key's name or its hex code" ONE_DIGIT},
    {Problem::BareNumberOfKey, U,
     "'{1}' is a number: write the key's name or its hex code (code {1} is {2}: "
     "{3}={4})" ONE_DIGIT},
    {Problem::BadHexCode, U, "'{1}' is not a key code: hex codes go from {2} to {3}"},
    {Problem::UnknownKey, U,
     "'{1}' is not a key name (such as Shift, Ctrl, Alt, A, 1, F1, Numpad1, Up, Space)\nor a hex "
     "code (0x10)"},
    {Problem::MissingMisnamedBeside, F,
     "{error}, but {1} is there, which the plugin never reads: rename it to {2}" EXPLORER_HIDES},
    {Problem::MissingMisnamedBesideMany, F,
     "{error}, but {1} are there, which the plugin never reads: rename it to {2}" EXPLORER_HIDES},
    {Problem::MissingKeptBeside, F,
     "{error}, but {1} is there, a copy of it that korvane-keys kept: to put it back, rename the "
     "copy to {2}"},
    {Problem::MissingKeptBesideWritten, F,
     "{error}, but {1} is there, a copy of it that korvane-keys kept (last written {3}): to put "
     "it back, rename the copy to {2}"},
    {Problem::MissingAsideBeside, F,
     "{error}, but {1} is there: the key file itself, which a save stopped half way left "
     "aside; korvane-keys set or bind puts it back, or rename it to {2}"},
    {Problem::LoaderSaid, F, "{1}"},
    {Problem::NoDllMain, F, "plugin '{path}' has no DllMain"},
    {Problem::NoScript, F, "the plugin registered no script"},
    {Problem::NoFiber, F, "cannot make the script's fiber"},
    {Problem::NoRestartFiber, F, "cannot make a new fiber to start the script again"},
    {Problem::ScenarioChanged, F, "the scenario changed while it ran: line {1}"},
    {Problem::ScenarioUnreadableAgain, F, "cannot read scenario '{path}' again"},
    {Problem::OutputNotWritten, F, "cannot write the {1} to standard output: {error}"},
    {Problem::SummaryNotWritten, F, "cannot write the summary to standard error: {error}"},
    {Problem::PlotOverInput, U,
     "--plot '{1}' names {2} of the run ('{3}'): the picture would take its place; give --plot "
     "a file of its own"},
    {Problem::NoKeyFileHere, F,
     "no key file the plugin can read in '{1}' ({2}: {error})" NO_KEY_BOUND},
    {Problem::NoKeyFileFolderHere, F,
     "no key file the plugin can read in '{1}' ({2} is a folder)" NO_KEY_BOUND},
    {Problem::UnloadUnknownFile, F, "cannot tell which file the plugin was loaded from"},
    {Problem::UnloadFailed, F, "FreeLibrary failed on '{1}'"},
    {Problem::StillLoaded, F, "'{1}' is still loaded after FreeLibrary"},
};

// Indexed by the number of the Step, each a verb phrase that fits between "cannot " and the quoted
// path. Only the number of texts is checked at compile time, so their order has to be kept equal
// to that of Step by hand. The empty first text is never printed, as failureMessage returns before
// it for Step::None.
constexpr const char *stepTexts[] = {
    "",
    "open key file",
    "read key file",
    "change key file",
    "save key file",
    "open scenario",
    "read scenario",
    "write plot",
    "change into directory",
    "load plugin",
};

// Runs in the compiler, for the static_assert below. It compares every row's own Problem with its
// index: were the rows for 3 and 4 swapped, index 3 would hold Problem 4 and the result would be
// false.
constexpr bool rowsInOrder() {
    for (std::size_t i = 0; i < std::size(problemTexts); ++i)
        if (problemTexts[i].problem != static_cast<Problem>(i)) return false;
    return true;
}
// The table takes its size from its rows, so a Problem added without a row makes it one short and
// stops the build here. This relies on Count staying the last enumerator of Problem.
static_assert(std::size(problemTexts) == static_cast<std::size_t>(Problem::Count),
              "one row of problemTexts per Problem");
// The count alone would let two swapped rows through, and each of those failures would then print
// the other's sentence.
static_assert(rowsInOrder(), "problemTexts in the order of Problem");
static_assert(std::size(stepTexts) == static_cast<std::size_t>(Step::Count), "one text per Step");

// A plain index without a range check: the two asserts above make it right for every Problem
// before Count, while Count itself would be one past the end. The reference points into the
// constant table, so it stays valid for the whole run.
const ProblemText &rowOf(Problem problem) {
    return problemTexts[static_cast<std::size_t>(problem)];
}

// The sentence with its places filled; a name's bytes are escaped.
std::string sentenceOf(const Failure &failure) {
    // A view of the literal in the table, so nothing is copied until a piece is added to the text.
    const std::string_view sentence = rowOf(failure.problem).sentence;
    std::string text;
    // There is no step in the loop's head: each round moves `at` behind the place it has filled,
    // and a sentence that ends in a place ends the loop by itself.
    for (std::size_t at = 0; at < sentence.size();) {
        const std::size_t open = sentence.find('{', at);
        // When no opening brace was found, `open` is npos, and a search from there finds nothing
        // either, so the test below covers both cases.
        const std::size_t close = sentence.find('}', open);
        // No complete place is left, so the rest is copied as it stands. A sentence without places
        // takes this way in the first round.
        if (open == std::string_view::npos || close == std::string_view::npos) {
            text += sentence.substr(at);
            break;
        }
        text += sentence.substr(at, open - at);
        // The word between the braces: for "{error}" at the start, open is 0 and close is 6, so it
        // is the 5 characters from 1. A word other than error and path is read as a number by its
        // first character alone, so "{2}" gives index 1 and places go no further than {9}. A
        // character below '1' wraps round to a huge index. An index beyond the names adds nothing,
        // and the place vanishes from the sentence.
        const std::string_view place = sentence.substr(open + 1, close - open - 1);
        // A failure without a system error still gets a reason here: code 0 reads as "unknown
        // error".
        if (place == "error")
            text += systemReason(failure.error.value_or(SystemError(0)));
        else if (place == "path")
            text += shownPath(failure.path);
        else if (const std::size_t index = static_cast<std::size_t>(place[0] - '1');
                 index < failure.names.size())
            text += escapedText(failure.names[index]);
        // The search goes on in the sentence, never in the text made so far, so a file name that
        // itself holds "{1}" is printed as it is and not filled again.
        at = close + 1;
    }
    return text;
}

} // namespace

// Builds the message from the outside in: what was being done, to which file, why it failed, and
// what became of the file. It has no program name and no line end; closeStandardOutput, for one,
// adds both itself.
std::string failureMessage(const Failure &failure) {
    std::string sentence = sentenceOf(failure);
    // Tested before the step, because a message that starts with "cannot" would say that the
    // change failed when it is in the file.
    if (failure.fate == Fate::SavedBut)
        return "the change to '" + shownPath(failure.path) + "' is saved, but " + sentence;
    // Without a step there is no "cannot ..." to build, and the fate is not told either: such a
    // row has to say everything itself.
    if (failure.step == Step::None) return sentence;
    // For the step "read key file" and Problem::IsFolder this gives "cannot read key file '...':
    // it is a folder, not a file", to which the fate may add its clause.
    std::string message = "cannot " +
                          std::string(stepTexts[static_cast<std::size_t>(failure.step)]) + " '" +
                          shownPath(failure.path) + "': " + sentence;
    // There is no default, so a compiler that warns of unhandled enumerators can point here when a
    // Fate is added; until it has a case, its message ends without a clause. NoChangeMeant has
    // nothing to add, and SavedBut has returned above.
    switch (failure.fate) {
    case Fate::AsItWas: return message + "; it is left as it was";
    case Fate::NothingMade: return message + "; nothing was made";
    case Fate::OldKeptAs: return message + "; the old file is kept as " + shownPath(failure.kept);
    case Fate::NoChangeMeant:
    case Fate::SavedBut:
    case Fate::Count: break;
    }
    return message;
}

// The failure is tested first, so an empty one gives false without a look at the table. A Mistake
// gives false too: its sentence already says what to type or change.
bool failureWantsHelpHint(const Failure &failure) {
    return failure && rowOf(failure.problem).kind == Kind::Usage;
}

// The order of the tests matters. No failure comes first; then SavedBut, which outranks the row's
// kind because the change is in the file whatever failed after it; only then does the kind decide.
int failureStatus(const Failure &failure) {
    if (!failure) return exitDone;
    if (failure.fate == Fate::SavedBut) return exitSavedBut;
    // Mistake and Usage share one exit status; they differ only in the hint that
    // failureWantsHelpHint asks for.
    return rowOf(failure.problem).kind == Kind::File ? exitUnusableFile : exitBadCommandLine;
}
