// The game's fixed inputs, whatever the key file says: the pad controls and
// the keys the transmission reads on its own, and which codes name a key.
// The plugin and the key file doctor both take them from here.
#pragma once

#include <cstdint>

// Both pad controls belong to this input group.
inline constexpr std::int32_t padInputGroup = 2;
inline constexpr std::int32_t switchControl = 190;     // switches the transmission off and on
inline constexpr std::int32_t accelerateControl = 208; // the pad's accelerate

inline constexpr std::int32_t switchKey = 0x27; // Right arrow, the switch's keyboard alternative
inline constexpr std::int32_t accelerateKey = 0x57; // W, the keyboard's accelerate

// Virtual-key codes that name a key; any other code is never pressed.
inline constexpr std::int32_t lowestKeyCode = 1;
inline constexpr std::int32_t highestKeyCode = 254;
inline constexpr bool isKeyCode(std::int32_t code) {
    return code >= lowestKeyCode && code <= highestKeyCode;
}
