// What a player needs to hear about a set of bindings: keys that can never
// work, or that clash with the game's own keys. Warnings about single lines
// (a hexadecimal value, the file's encoding) come from the line by line pass.
#pragma once

#include "config/key_bindings.h"
#include "transmission/game_codes.h"

#include <cstdint>
#include <string>
#include <vector>

// A key code as "16 (Shift)".
std::string keyCodeText(std::int32_t code);

// True when the clutch and all four gear keys hold a nonzero code.
bool clutchAndGearsBound(const KeyBindings &bindings);

// One sentence each, in a fixed order: unbound keys, codes that name no key,
// W and the Right arrow, then shared codes.
std::vector<std::string> bindingWarnings(const KeyBindings &bindings);
