// Warnings about single key lines that bind other than a player means: a
// name taken from inside a longer word, a second name the reader passes
// over, a key written by its name instead of its code, a mouse button where
// a digit key was meant, a value that a 0x1A byte cut. Each names its line
// and the cure. The reader's report says what the line did; the line view
// only supplies the bytes to quote.
#pragma once

#include "config/key_file.h"
#include "tools/keys_doctor/line_view.h"

#include <cstdint>
#include <string>
#include <vector>

// `lastSetter`: the line that sets the report's key last, 0 for none.
std::vector<std::string> lineWarnings(const KeyLineReport &report, const LineView &view,
                                      std::uint64_t lastSetter);
