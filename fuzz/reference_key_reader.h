// A second key file reader, for the differential fuzz target only: whole
// lines in memory, one rule per step, no state carried between bytes. Slow
// and obviously right, so that any difference points at the streaming reader.
#pragma once

#include "config/key_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The number a value text gives, or nothing when it does not parse.
std::optional<std::int32_t> referenceNumber(const std::string &valueText);

// Applies every line of `file` (its raw bytes) to `bindings`.
void referenceReadKeyFile(const std::string &file, KeyBindings &bindings);

// What the streaming reader reports for each line of `file`, its raw bytes:
// the lines cut as there (a CR before an LF is the line end's, the first
// 0x1A byte ends a line and the file), those past the 0x1A too, with every
// offset counted from the file's start.
std::vector<KeyLineReport> referenceLineReports(const std::string &file);
