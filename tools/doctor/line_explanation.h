// What the reader did with one line, in words, for the line by line part of
// the doctor's report: "sets Clutch to 16 (Shift)", "no key name: no
// effect", "not read: the 0x1A byte on line 6 ended the file".
#pragma once

#include "tools/doctor/key_file_facts.h"
#include "tools/doctor/line_view.h"

#include <string>

std::string explainLine(const SeenLine &line, const FileFacts &facts);

// A line that names no key and does nothing: folded with the others into
// one line of the report, unless every line is asked for.
bool foldable(const SeenLine &line);

// Where a 0x1A byte cut the line, the rest of it: said with the line it cut.
bool restOfCutLine(const SeenLine &line, const FileFacts &facts);
