/*
 * Runs a save of the key file once for each row of a table, with a chosen file system call made to
 * fail, and compares what the save reports and leaves behind with what the row expects. A row
 * starts from a fresh folder and a copy of the platform's call table whose wrapped entries note
 * their kind before they act or fail. The save locks, plans and commits through that table.
 * Afterwards the notes give the order of the steps, which is checked along with the exit status,
 * the message, the file's content and the names left.
 */
#include "save_seam/save_seam_rows.h"

#include "tools/console/console_text.h"
#include "tools/key_file_save/key_file_save.h"
#include "tools/key_file_save/save_file_system.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The two texts differ in one digit, 16 against 17. They are written and compared as raw bytes, so
// a save that altered the CRLF line ends would match neither.
constexpr char oldText[] = "Clutch=16\r\nFirstGear=49\r\n";
constexpr char newText[] = "Clutch=17\r\nFirstGear=49\r\n";
// A failure whose words are the same on every platform.
constexpr char injectedWords[] =
    "another program holds a lock on the file; run the command again when it is done";

// The platform's file system, each call noted by its kind, and `times`
// calls of one kind from the Nth on failed with `failure`: instead of being
// made, or, for a failure whose change is saved, once made.
struct FaultyFiles {
    // Handed to the lock step by save(); the plan and the commit take no table of their own and
    // work from what that step filled in.
    SaveFileSystem table;
    std::vector<std::string> calls;
    std::string failKind;
    // Counts from 1, among the calls of failKind over the whole save.
    int failAt = 0;
    int times = 1;
    Failure failure;

    // Whether this call is one to fail.
    bool fails(const char *kind) {
        // Noted before the decision, so the count below includes this call, and a refused call
        // still has its place in the order that checkSaveSeam examines.
        calls.emplace_back(kind);
        if (kind != failKind) return false;
        // With failAt 1 and times 2, calls 1 and 2 fail, being below 3, and the third goes
        // through. With failAt 3 and times 1, just the third fails.
        const auto made = std::count(calls.begin(), calls.end(), failKind);
        return made >= failAt && made < failAt + times;
    }
    template <typename Call> Failure faulted(const char *kind, const Call &call) {
        if (!fails(kind)) return call();
        // The change is really made and the call's own result dropped, so the file holds the new
        // text while the save is told of a failure.
        if (failure.fate == Fate::SavedBut) call();
        return failure;
    }

    // The functions set here hold `this`, so the object must stay where it was built: the table of
    // a copy would still note and fail through the first object.
    FaultyFiles() {
        const SaveFileSystem &real = platformFileSystem();
        // Copied whole first, so an entry not replaced below would go straight to the platform,
        // unnoted.
        table = real;
        table.tryLock = [this, &real](const fs::path &name, const fs::path &file,
                                      std::shared_ptr<KeyFileLock> &lock) {
            return faulted("lock", [&] { return real.tryLock(name, file, lock); });
        };
        table.checkEditable = [this, &real](const fs::path &file) {
            return faulted("look", [&] { return real.checkEditable(file); });
        };
        table.watchWriters = [this, &real](const fs::path &file,
                                           std::shared_ptr<WriterWatch> &watch) {
            return faulted("watch", [&] { return real.watchWriters(file, watch); });
        };
        table.identity = [this, &real](const fs::path &file, KeyFileState &state) {
            return faulted("identity", [&] { return real.identity(file, state); });
        };
        table.openToRead = [this, &real](const fs::path &file, std::ifstream &in) {
            return faulted("read", [&] { return real.openToRead(file, in); });
        };
        table.stage = [this, &real](const fs::path &target, const ProduceContent &produce,
                                    StagedFile &staged) {
            return faulted("stage", [&] { return real.stage(target, produce, staged); });
        };
        table.commitReplacement = [this, &real](const StagedFile &staged,
                                                const FileIdentity *replacing) {
            // Kinds are matched as plain strings with the rows and with the names asked of
            // positionOf. One changed here alone would leave its fault never striking and its
            // order check passed over.
            return faulted("rename", [&] { return real.commitReplacement(staged, replacing); });
        };
        table.commitNewFile = [this, &real](const StagedFile &staged) {
            return faulted("make", [&] { return real.commitNewFile(staged); });
        };
        table.copyToNewFile = [this, &real](const fs::path &from, const fs::path &to) {
            return faulted("backup", [&] { return real.copyToNewFile(from, to); });
        };
        table.overwriteInPlace = [this, &real](const fs::path &target, const fs::path &from,
                                               const StillAsRead &stillAsRead) {
            return faulted("in place",
                           [&] { return real.overwriteInPlace(target, from, stillAsRead); });
        };
    }
};

std::string contentOf(const fs::path &file) {
    // A file that cannot be opened reads as empty, which checkSaveSeam then reports as "other".
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const fs::path &file, const std::string &text) {
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before the caller's next step.
    std::ofstream(file, std::ios::binary) << text;
}

// The folder's names but the key file's and the other name's folder,
// sorted, apart by spaces.
std::string namesLeftIn(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        if (const std::string name = entry.path().filename().u8string();
            name != "Korvaneconfig.ini" && name != "other")
            names.push_back(name);
    // A folder is listed in no set order; sorting lets the result be compared with a row's fixed
    // text.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string &name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

// Locks, plans and commits newText over the key file at `path`, through `files`.
Failure save(const std::string &path, FaultyFiles &files, SavedKeyFile &saved) {
    // A Failure tests true when something went wrong, so each step returns early with its own
    // failure and an empty one means success.
    LockedKeyFile locked;
    if (Failure refused = lockKeyFileForEdit(path, locked, files.table)) return refused;
    PlannedKeyFileSave planned;
    // Reads in pieces of 256 bytes until `bytes` gives 0 and drops the content, since the new text
    // does not depend on the old.
    const auto readAll = [](const ReadKeyFileBytes &bytes) {
        char chunk[256];
        while (bytes(chunk, sizeof chunk) != 0) {
        }
    };
    if (Failure unplanned = planKeyFileSave(std::move(locked), readAll, planned)) return unplanned;
    const auto copy = [](const ReadKeyFileBytes &, const EmitBytes &emit) {
        return emit(newText) ? Failure{} : failureOf(Problem::ContentNotMade);
    };
    return commitKeyFileSave(std::move(planned), copy, saved);
}

// Where a call stands among the calls made: -1 when it was not made.
long positionOf(const std::vector<std::string> &calls, const std::string &kind, int nth = 1) {
    // Goes up on calls of this kind alone: among identity, read, identity, the second identity is
    // at 2.
    int seen = 0;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i] == kind && ++seen == nth) return static_cast<long>(i);
    return -1;
}

// A row cannot be both linked and missing, since a hard link needs a file to point to.
struct Row {
    const char *name;
    bool linked;       // the key file has a second name: written in place
    bool missing;      // no key file yet
    const char *kind;  // the call that fails, "" for none
    int at;            // its number among the calls of that kind
    int times;         // how many calls fail from it on
    Fate injectedFate; // the failure's own fate, as the call gives it
    int status;        // the exit status that the failure gives
    const char *words; // in the message ("" for none); PATH stands for the key file's
    const char *file;  // what the key file holds after: "old", "new", "none"
    const char *left;  // the names left in the folder besides the key file
};

constexpr Fate none = Fate::NoChangeMeant;

// The numbers follow the save's own sequence of calls: reading 2 is the plan's, 3 the copy's and 4
// the last look's, so a step that reads once more or less shifts them. The last row refuses two
// writes in place, the save's and the one that would put the old text back.
const Row rows[] = {
    {"all goes well", false, false, "", 0, 0, none, 0, "", "new", ""},
    {"all goes well in place", true, false, "", 0, 0, none, 0, "", "new", "Korvaneconfig.ini.bak"},
    {"all goes well for a new file", false, true, "", 0, 0, none, 0, "", "new", ""},
    {"the lock", false, false, "lock", 1, 1, none, 1,
     "cannot change key file 'PATH': WORDS; it is left as it was", "old", ""},
    {"the look under the lock", false, false, "look", 1, 1, none, 1,
     "cannot change key file 'PATH': WORDS; it is left as it was", "old", ""},
    {"the watch", false, false, "watch", 1, 1, none, 1,
     "cannot change key file 'PATH': WORDS; it is left as it was", "old", ""},
    {"the plan's reading", false, false, "read", 2, 1, none, 1,
     "cannot read key file 'PATH': WORDS", "old", ""},
    {"the copy", false, false, "stage", 1, 1, none, 1,
     "cannot save key file 'PATH': WORDS; it is left as it was", "old", ""},
    {"the copy's reading", false, false, "read", 3, 1, none, 1,
     "cannot save key file 'PATH': WORDS; it is left as it was", "old", ""},
    {"the last look", false, false, "identity", 2, 1, none, 1,
     "cannot save key file 'PATH': another program is writing the key file; run the command "
     "again when it is done; it is left as it was",
     "old", ""},
    {"the last look's reading", false, false, "read", 4, 1, none, 1,
     "cannot save key file 'PATH': another program is writing the key file", "old", ""},
    {"the rename", false, false, "rename", 1, 1, none, 1,
     "cannot save key file 'PATH': WORDS; it is left as it was", "old", ""},
    {"the rename made, its flush not", false, false, "rename", 1, 1, Fate::SavedBut, 3,
     "the change to 'PATH' is saved, but WORDS", "new", ""},
    {"a new file", false, true, "make", 1, 1, none, 1,
     "cannot save key file 'PATH': WORDS; nothing was made", "none", ""},
    {"the backup", true, false, "backup", 1, 1, none, 1,
     "cannot save key file 'PATH': WORDS; it is left as it was", "old", ""},
    {"the write in place, put back", true, false, "in place", 1, 1, none, 1,
     "cannot save key file 'PATH': WORDS; it is left as it was", "old", ""},
    {"the write in place, stopped before", true, false, "in place", 1, 1, Fate::AsItWas, 1,
     "cannot save key file 'PATH': WORDS; it is left as it was", "old", ""},
    {"the write in place and its putting back", true, false, "in place", 1, 2, none, 1,
     "cannot save key file 'PATH': WORDS; the old file is kept as ", "old",
     "Korvaneconfig.ini.bak"},
};

// The message with PATH and WORDS put in.
std::string expected(const char *words, const std::string &path) {
    // PATH becomes the path as shownPath gives it, not the raw one. The search repeats until the
    // placeholder is gone, so a text may use it more than once.
    std::string text = words;
    for (const auto &[place, value] :
         {std::pair<std::string, std::string>{"PATH", shownPath(path)}, {"WORDS", injectedWords}})
        for (std::size_t at; (at = text.find(place)) != std::string::npos;)
            text.replace(at, place.size(), value);
    return text;
}

} // namespace

// Gives the number of failed checks, not of failed rows, since one row can fail several. The
// folder is emptied before each row and removed at the end, so it must hold nothing worth keeping.
int checkSaveSeam(const fs::path &folder, std::ostream &out) {
    int faults = 0;
    const auto fail = [&](const Row &row, const std::string &what) {
        out << "FAIL " << row.name << ": " << what << "\n";
        ++faults;
    };
    for (const Row &row : rows) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        fs::create_directories(folder / "other");
        const fs::path file = folder / "Korvaneconfig.ini";
        if (!row.missing) write(file, oldText);
        // The second name lies in a folder of its own, which namesLeftIn skips, so it does not
        // count as a leftover.
        if (row.linked) fs::create_hard_link(file, folder / "other" / "Korvaneconfig.ini");
        FaultyFiles files;
        files.failKind = row.kind;
        files.failAt = row.at;
        files.times = row.times;
        // The problem stays the same whichever call fails, because injectedWords repeats its
        // words; only the fate varies by row.
        files.failure = withFate(failureOf(Problem::OtherLockHeld), row.injectedFate);
        SavedKeyFile saved;
        const Failure failure = save(file.u8string(), files, saved);
        if (failureStatus(failure) != row.status)
            fail(row, "exit status " + std::to_string(failureStatus(failure)) + ": " +
                          failureMessage(failure));
        // Looked for inside the message, so a row may give just a part, as the one that stops at
        // "kept as " before the backup's name.
        if (*row.words != '\0' &&
            failureMessage(failure).find(expected(row.words, file.u8string())) == std::string::npos)
            fail(row, "said '" + failureMessage(failure) + "'");
        const std::string holds = !fs::exists(file)            ? "none"
                                  : contentOf(file) == oldText ? "old"
                                  : contentOf(file) == newText ? "new"
                                                               : "other";
        if (holds != row.file) fail(row, "the key file is " + holds);
        if (const std::string left = namesLeftIn(folder); left != row.left)
            fail(row, "left '" + left + "'");
        // Replacing the key file by a rename would leave the old text under the other name;
        // comparing the contents shows that both names still agree.
        if (row.linked && contentOf(folder / "other" / "Korvaneconfig.ini") != contentOf(file))
            fail(row, "the other name holds another file");
        if (row.status == 0 && row.linked && contentOf(folder / "Korvaneconfig.ini.bak") != oldText)
            fail(row, "the backup is not the old file whole");
        // The order of the steps: the copy before the commit, the last look
        // between them, and the backup whole before the write in place.
        const auto &calls = files.calls;
        const long staged = positionOf(calls, "stage");
        const long looked = positionOf(calls, "identity", 2);
        const long renamed = positionOf(calls, "rename");
        // A rename at -1 was never tried, so there is no order to check. The copy is tested for
        // being made, since its -1 would otherwise pass as earlier than the look.
        if (renamed >= 0 && !(staged >= 0 && staged < looked && looked < renamed))
            fail(row, "the copy, the last look and the rename out of order");
        const long backedUp = positionOf(calls, "backup");
        const long inPlace = positionOf(calls, "in place");
        // The first write in place is the one placed here; a second, which puts the old text back,
        // comes later and is not examined.
        if (inPlace >= 0 && !(backedUp >= 0 && backedUp < inPlace && looked < backedUp))
            fail(row, "the backup and the write in place out of order");
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return faults;
}
