// Rules about key files and keys that the doctor, set and bind share, each
// written once: what a person means as a note, how a list is said, what a
// hex digit is. Which codes name a key is transmission/game_codes.h's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A line a person wrote as a note: past spaces and tabs it begins with ";",
// "#" or "//". The reader itself has no comments: a key name counts
// anywhere in a line, a note's too.
bool looksLikeComment(std::string_view line);

// "A", "A and B", "A, B and C".
std::string joinedList(const std::vector<std::string> &items);

// 0 to 15 for a hexadecimal digit in either case, -1 for any other byte.
int hexDigitValue(char c);

// A byte of a word as a person reads one: a letter, a digit or "_".
bool isWordByte(char c);

// A key code as a player writes it in hex: "0x10".
std::string keyHexCode(std::int32_t code);
