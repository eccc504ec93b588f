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
// the lines are cut as there, where a CR before an LF stays in its line, and
// nothing from the first 0x1A on is read.
std::vector<KeyLineReport> referenceLineReports(const std::string &file);
