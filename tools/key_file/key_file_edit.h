// Changing bindings in a key file as a careful person would by hand. The new
// file is the old one with at most:
// - on the line that the plugin's reader takes for an asked key (the last
//   that sets it), the number it took there, sign and digits, replaced by the
//   new code's digits; all of a hex code that it takes as 0 (0x33);
// - for an asked key that no line sets, on the last line that names it after
//   an "=" with a value the plugin cannot read and is no note (Clutch = Shift
//   ; mine, the line the doctor names): the value text, from its first byte
//   that is no blank to the first ";" or the line's end less trailing blanks,
//   replaced by the code (written right after the "=" when there is none);
//   not where that text holds the key's name;
// - for an asked key that no line sets or tried to, a whole key line added
//   where the reader still reads: before a 0x1A byte, after a line end that
//   the reader honours (one is added first where the last line has none).
// Every other byte stays where it was: notes, other names, blank lines, the
// bytes past a 0x1A, a byte-order mark; a mended line keeps its spacing and
// its note.
//
// Two passes over the file keep memory from growing with it: the plan keeps
// a few facts for each key; the copy emits the old bytes with the edits and
// reads what it emits back with the same reader as it goes.
#pragma once

#include "config/key_bindings.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct KeyEdit {
    std::size_t name;  // index into keyNames
    std::int32_t code; // the code it is to read as
};

// The next bytes of the file into `buffer`, at most `size`; 0 at its end or
// on a read error (which the caller tells from its stream).
using ReadKeyFileBytes = std::function<std::size_t(char *buffer, std::size_t size)>;
// Takes the next bytes of the new file; false once a write has failed.
using EmitKeyFileBytes = std::function<bool(std::string_view bytes)>;

struct KeyFileEditPlan {
    KeyBindings before; // what the reader gives for the old file
    KeyBindings after;  // the asked codes, every other key as before
    struct Change {
        enum class Kind : std::uint8_t { AsItWas, Replaced, Added };
        std::size_t name;
        std::uint64_t line; // in the new file, 1 for its first line
        Kind kind;
    };
    std::vector<Change> changes; // one for each asked key, in keyNames order

    // For the copy: the numbers replaced, in file order, and the bytes added.
    struct Replacement {
        std::uint64_t start, end; // the sign and digits that the reader took
        std::int32_t code;
        bool zero; // the number was 0: the x and digits of a hex code may follow
    };
    std::vector<Replacement> replacements;
    std::uint64_t insertAt = 0; // the 0x1A byte that ends the file, or its end
    std::string inserted;       // the bytes added there
};

// True when every asked key has its code already: the file stays untouched.
bool changesNothing(const KeyFileEditPlan &plan);

// The first pass, over the old file's bytes from `read`. `newFile`: there is
// no file yet; the new one begins with a "[Keys]" line.
KeyFileEditPlan planKeyFileEdit(const ReadKeyFileBytes &read, bool newFile,
                                const std::vector<KeyEdit> &edits);

enum class EditCopy : std::uint8_t {
    Done,
    WriteFailed,  // emit said so
    NotAsPlanned, // read back, the new bytes would not give plan.after
};

// The second pass: the old file's bytes from `read` again, emitted with the
// plan's edits.
EditCopy copyWithEdits(const ReadKeyFileBytes &read, const KeyFileEditPlan &plan,
                       const EmitKeyFileBytes &emit);

// `read` over bytes in memory; `at` counts the bytes handed out so far.
ReadKeyFileBytes bytesReader(std::string_view bytes, std::size_t &at);

// Both passes over bytes in memory: the new file, or the old one unchanged
// when nothing changes.
std::string editedKeyFile(std::string_view content, bool newFile,
                          const std::vector<KeyEdit> &edits);
