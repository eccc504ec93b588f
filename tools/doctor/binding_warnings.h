// What a player needs to hear about the bindings a key file leaves: keys
// that can never work, or that clash with the game's own keys, and a file
// that binds nothing at all.
#pragma once

#include "config/key_bindings.h"
#include "tools/doctor/findings.h"
#include "tools/doctor/key_file_facts.h"
#include "transmission/game_codes.h"

#include <cstdint>
#include <string>

// A key code as "16 (Shift)".
std::string keyCodeText(std::int32_t code);

// True when the clutch and all four gear keys hold a nonzero code.
bool clutchAndGearsBound(const KeyBindings &bindings);

// Unbound keys, codes that name no key, W and the Right arrow, shared codes;
// or, for a file with no key line, that alone.
void findBindingMistakes(Findings &findings, const FileFacts &facts);
