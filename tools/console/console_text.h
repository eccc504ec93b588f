// Text for people at a console: file names and file bytes made safe to
// print, messages wrapped to the window, and the one way out to the console
// (UTF-16 on a Windows console, where the code page would garble UTF-8).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// Valid UTF-8 as it is; every control byte (below 0x20, 0x7F, and the C1
// controls U+0080 to U+009F) and every byte that is not part of valid UTF-8
// as \xNN, so that no file name or file line can move the cursor or recolour
// the terminal.
std::string escapedText(std::string_view bytes);

// How many columns `text` takes on a terminal: one per code point, two for
// the wide (East Asian) ones.
std::size_t textColumns(std::string_view text);

// `text` in lines of at most `width` columns, broken at spaces, lines after
// the first indented by `indent` spaces, each ending in "\n". A "\n" in the
// text starts a new (indented) line; a word longer than a line is cut at a
// code point, never lost.
std::string wrappedText(std::string_view text, std::size_t width, std::size_t indent);

// `text` as it is when it fits in `width` columns, else as much of its start
// as fits before "..." in `width` columns, never cutting a code point or an
// \xNN escape.
std::string shortenedText(std::string_view text, std::size_t width);

// `path` as the platform writes it (backslashes on Windows), escaped.
std::string shownPath(std::string_view path);

// The columns that a line written to `stream` may fill: the console's width
// on Windows, the terminal's columns elsewhere, 80 when it is not a terminal.
std::size_t outputColumns(std::FILE *stream);

// Writes `utf8` to `stream`: as UTF-16 when the stream is a Windows console,
// else the bytes as they are. False on a write error, with errno kept.
bool writeText(std::FILE *stream, std::string_view utf8);
