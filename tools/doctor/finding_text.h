// How the doctor says each finding: one paragraph, unwrapped, that names the
// lines and keys and the cure. The commands that make the cure come once,
// after every finding (mend_plan).
#pragma once

#include "tools/doctor/findings.h"
#include "tools/doctor/key_file_facts.h"

#include <string>

std::string findingText(const Finding &finding);

// What the reader did with one line, in words, for the line by line part of
// the doctor's report: "sets Clutch to 16 (Shift)", "no key name: no
// effect", "not read: the 0x1A byte on line 6 ended the file".
std::string explainLine(const SeenLine &line, const FileFacts &facts);

// A line that names no key and does nothing: folded with the others into
// one line of the report, unless every line is asked for.
bool foldable(const SeenLine &line);

// Where a 0x1A byte cut the line, the rest of it: said with the line it cut.
bool restOfCutLine(const SeenLine &line, const FileFacts &facts);
