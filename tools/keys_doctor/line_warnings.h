// The mistakes a single key line makes, found from the reader's report of
// it, the doctor's view of its bytes and the facts of the whole file: a
// name taken from inside a longer word, a second name the reader passes
// over, a key written by its name instead of its code, a mouse button where
// a digit key was meant, a hexadecimal code, a value that a 0x1A byte cut,
// a note that binds, key lines that the 0x1A byte hides.
#pragma once

#include "tools/keys_doctor/findings.h"
#include "tools/keys_doctor/key_file_facts.h"
#include "tools/keys_doctor/line_view.h"

void findLineMistakes(Findings &findings, const SeenLine &line, const FileFacts &facts);
