// The mistakes a single key line makes, found from the reader's report of
// it, the doctor's view of its bytes and the facts of the whole file: a
// name taken from inside a longer word, a second name the reader passes
// over, a key written by its name instead of its code, a mouse button where
// a digit key was meant, a hexadecimal code, a value that a 0x1A byte cut,
// a note that binds, key lines that the 0x1A byte hides.
#pragma once

#include "tools/doctor/findings.h"
#include "tools/doctor/key_file_facts.h"
#include "tools/doctor/line_view.h"

// What a line shows on its own, whatever lines follow: a note that binds, a
// second name, a value a 0x1A byte cut, names past that byte.
void findLineMistakes(Findings &findings, const SeenLine &line, const FileFacts &facts);

// What a key's line in force (the last that sets it) shows, known only once
// the file is read: a hexadecimal code, the name inside a longer word, a
// mouse button where a digit key was meant.
void findInForceMistakes(Findings &findings, const SeenLine &line);

// A line that gives its key a key's name where a code must be ("Clutch =
// Shift"), with that word and its code. It is a mistake when no later line
// sets the key.
bool keyNameForCode(const SeenLine &line, std::string &word, std::int32_t &code);
