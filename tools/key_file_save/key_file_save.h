// The save of a key file: the one way set and bind change one, so that no
// change is ever lost, whatever other programs and other runs do meanwhile.
//
//   1. Lock: the lock beside the key file is taken, so that two runs never
//      interleave their edits (lockKeyFileForEdit).
//   2. Look: a file that may not, or cannot safely, be changed is refused
//      before anything is written, what can be told without opening it even
//      before the lock; a key file that a replace stopped half way left
//      under its aside name alone is put back.
//   3. Watch: from before the file is read, any program that opens it to
//      write is watched for (a read lease on Linux, a share mode on
//      Windows), and which file it is, is noted (planKeyFileSave).
//   4. Plan: the file is read once for the plan, its digest taken as it is.
//   5. Copy: the new content goes to a temporary beside the file, from the
//      old bytes read again, their digest taken again (commitKeyFileSave).
//   6. Last look: the copy must have read the bytes the plan read, and the
//      file must still be the one read (the same file, size, time and
//      digest, read once more) with no writer since, else nothing is written.
//   7. Commit: the temporary takes the file's place in one step (on Linux
//      exchanged with it, and swapped back when what it swapped out is not
//      the file watched); a file with other names, or one the game holds
//      open, is written in place once a whole copy of it is kept.
//   8. Verdict: the lock goes, and what became of the file is handed on to
//      the report.
// An edit that ends without a commit (a refusal, a stop) leaves the file as
// it was and lets the lock go. Ctrl+C or a signal is noted, not obeyed: it
// stops the save up to the last look, and from the commit on the run goes on
// to report what it did (stop_request.h).
#pragma once

#include "tools/failure/failure.h"
#include "tools/key_file/key_file_edit.h"
#include "tools/safe_write/safe_write.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

struct SaveFileSystem;
struct KeyFileEdit;

// Takes the file's bytes for the plan.
using ReadForPlan = std::function<void(const ReadKeyFileBytes &bytes)>;
// Writes the new content through `emit` from the old bytes, read through
// `old`; a failure gives up, and nothing is replaced.
using CopyWithEdits = std::function<Failure(const ReadKeyFileBytes &old, const EmitBytes &emit)>;

struct SavedKeyFile {
    bool inPlace = false;  // written in place, the old file copied to `backup`
    bool heldOpen = false; // because the game holds it open (else: it has other names)
    std::string backup;
};

struct KeyFileEditEnd {
    void operator()(KeyFileEdit *edit) const; // lets the lock go, the file as it was
};

// A key file locked and looked at (steps 1 and 2).
using LockedKeyFile = std::unique_ptr<KeyFileEdit, KeyFileEditEnd>;

// A key file watched and read for a plan (steps 3 and 4): only
// planKeyFileSave makes one, and only commitKeyFileSave takes it.
class PlannedKeyFileSave {
  public:
    PlannedKeyFileSave() = default;

  private:
    friend Failure planKeyFileSave(LockedKeyFile locked, const ReadForPlan &read,
                                   PlannedKeyFileSave &planned);
    friend Failure commitKeyFileSave(PlannedKeyFileSave planned, const CopyWithEdits &copy,
                                     SavedKeyFile &saved);
    LockedKeyFile edit;
};

// Steps 1 and 2 for the key file at `path` (UTF-8): a missing file may be
// made. Failed (Step::ChangeKeyFile, the file left as it was) for a folder,
// anything but a regular file, a link to a file that does not exist (a
// mistake of the command line, and then nothing is said of the file), a file
// that may not be written, one saved as UTF-16, or one that another run is
// changing (the wait for it is brief). The file system is the platform's,
// unless a test gives its own (save_file_system.h).
Failure lockKeyFileForEdit(const std::string &path, LockedKeyFile &locked);
Failure lockKeyFileForEdit(const std::string &path, LockedKeyFile &locked,
                           const SaveFileSystem &files);

// Whether the key file was there when it was locked.
bool keyFileExists(const KeyFileEdit &edit);
// The old file that a replace stopped half way left aside, and that was put
// back at the key file's name before anything else; empty for none.
const std::string &keyFilePutBackFrom(const KeyFileEdit &edit);
// The key file's path, to read it before the plan (bind's current keys).
const std::filesystem::path &keyFilePath(const KeyFileEdit &edit);

// Steps 3 and 4: `read` takes the file's bytes for the plan (none for a file
// not there yet). Failed (Step::ReadKeyFile or ChangeKeyFile) when the file
// cannot be read, or another program has it open to write.
Failure planKeyFileSave(LockedKeyFile locked, const ReadForPlan &read, PlannedKeyFileSave &planned);

// Steps 5 to 8, with the new content as `copy` writes it. On failure (Step::
// SaveKeyFile) the file is as it was (Fate::AsItWas or NothingMade), or, if
// it could not be put back, its copy is named (Fate::OldKeptAs); or the
// change is saved (Fate::SavedBut), and the problem is what went wrong after
// (not yet on disk; a writer that came at the very moment of the save).
Failure commitKeyFileSave(PlannedKeyFileSave planned, const CopyWithEdits &copy,
                          SavedKeyFile &saved);
