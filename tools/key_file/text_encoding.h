// Telling a key file saved as UTF-16 from one of bytes: the reader looks for
// names as runs of bytes, so a file with a NUL beside every letter binds
// nothing, and neither the doctor nor an edit should treat it as text.
#pragma once

#include <cstddef>
#include <string>

// How many of the file's first bytes looksLikeUtf16 needs.
inline constexpr std::size_t encodingSample = 64;

// A UTF-16 byte-order mark, or a NUL beside nearly every other byte of `start`.
bool looksLikeUtf16(const std::string &start);
