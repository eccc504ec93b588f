// The edit rule of set and bind, checked plainly: the whole old file and the
// whole new one in memory, the reference reader's reports, one step a rule.
// For the edit fuzz target and the edit property test.
#pragma once

#include "tools/key_file/key_file_edit.h"

#include <cstdint>
#include <string>
#include <vector>

// Why `edited` is not `old` changed by `edits` as the rule allows, or empty
// when it is. Checked against the reference reader (the asked keys read as
// asked, every other key as before) and byte by byte: the new file is the old
// one with the replaced numbers and the added lines, and nothing else.
std::string editRuleBreach(const std::string &old, bool newFile, const std::vector<KeyEdit> &edits,
                           const std::string &edited);

// The streaming editor's result, with the old bytes handed over in chunks of
// 1 to `largestChunk` bytes that `seed` picks, so that every state of the
// copy meets a chunk's end.
std::string editInChunks(const std::string &old, bool newFile, const std::vector<KeyEdit> &edits,
                         std::size_t largestChunk, std::uint32_t seed);
