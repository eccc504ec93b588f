// Changing bindings in a key file the way a careful person would by hand: the
// plugin's reader says which line it takes for each key, only that line is
// rewritten (or one line added where none sets the key), and every other byte
// stays. The result is read back with the same reader before anyone writes it.
#pragma once

#include "config/key_bindings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct KeyEdit {
    std::size_t name;  // index into keyNames
    std::int32_t code; // the code it is to read as
};

struct KeyFileEdit {
    std::string content;      // the whole new file
    KeyBindings before;       // what the reader gives for the old content
    KeyBindings after;        // ... and for the new one
    bool keepsOthers = false; // the asked codes, and every other key as before
    struct Change {
        std::size_t name;
        std::uint64_t line; // in the new file, 1 for its first line
        bool added;         // a new line, not one rewritten
    };
    std::vector<Change> changes; // in keyNames order
};

// Plans the edits on `content`, the bytes of the key file (empty, with
// `newFile`, for a file that does not exist yet). Line ends follow the
// file's own: CR LF when its first line ends so, or when it has none yet.
// A key line is never put past a 0x1A byte, where the reader would not see
// it: it goes before the line that holds the byte.
KeyFileEdit planKeyFileEdit(const std::string &content, bool newFile,
                            const std::vector<KeyEdit> &edits);
