// korvane-keys set [--force] FILE NAME=KEY...: binds keys by name, changing
// only the numbers the plugin's reader takes for them (or adding key lines),
// and saves so that nothing is lost.
#pragma once

#include "tools/failure/failure.h"
#include "tools/key_file/key_file_edit.h"
#include "tools/key_file_save/key_file_save.h"

#include <cstddef>
#include <string>
#include <vector>

// That `text`, written as a hex code, names no key, and which codes do.
Failure badHexCode(const std::string &text);

// Reads NAME=KEY into `edit`; else the mistake in it.
Failure parseKeyAssignment(const std::string &text, KeyEdit &edit);

// For a path that names no file yet and a name the plugin never reads, such
// as Korvaneconfig.ini.txt: Problem::MisnamedNewFile, which says the name to
// use; else empty.
Failure misnamedNewFile(const std::string &path);

// Plans the edits on the file at `path`, checks them with the reader, saves
// and prints the new bindings and the doctor's verdict. Unless `force`, an
// edit that makes a binding the doctor warns of is refused (exit status 2,
// nothing written). Returns the exit status.
int saveKeyEdits(const std::string &path, const std::vector<KeyEdit> &edits, bool force,
                 const char *program);

// The same for a key file opened and locked already (bind's, after its
// questions); the lock is let go once the save is over.
int saveKeyEditsTo(LockedKeyFile locked, const std::string &path, const std::vector<KeyEdit> &edits,
                   bool force, const char *program);

// Locks the key file at `path` for set or bind (lockKeyFileForEdit), a
// misnamed new file refused first unless `force`, and says so when the key
// file was put back from aside.
Failure lockForEdit(const std::string &path, bool force, LockedKeyFile &locked);

// The mistake of giving "help" where the key file goes, with both cures.
std::string helpAsFile();

// The options of set and bind, which come before the file, so that no file
// name is taken for one; -- ends them, for a file whose name begins with a
// dash. `first` is the first argument after them; `unknown` the first
// argument that is no option of theirs (empty when none is).
struct EditOptions {
    bool force = false;
    bool ended = false; // by --, so that "help" after it is a file's name
    std::size_t first = 0;
    std::string unknown;
};
EditOptions editOptions(const std::vector<std::string> &args);

// The mistake of an option korvane-keys does not know, for every command.
std::string unknownOption(const std::string &arg);

// The whole command, given what follows "set" on the command line.
int runSetCommand(const std::vector<std::string> &args, const char *program);
