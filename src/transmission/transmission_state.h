// The transmission's state and its on/off switch. The transmission starts on,
// in first gear; pad control 190 (or a fresh press of the Right arrow) turns
// it off and on again. While off, every pass lifts the top-speed cap and holds
// first gear, so the gearbox always resumes in first.
#pragma once

#include "config/key_bindings.h"
#include "host/game_host.h"

#include <cstdint>

enum class Gear : std::uint8_t { First, Second, Third, Fourth };

// The Right-arrow alternative to the pad control. It fires on the first poll
// that finds the key down, once per press however long the key is held.
struct KeyboardSwitch {
    std::uint32_t pressStart = 0; // tickCount when the current press began
    std::uint32_t fired = 0;      // nonzero once the current press has fired
    bool held = false;            // the key was down at the last poll
};

struct TransmissionState {
    bool enabled = true;
    Gear gear = Gear::First;
    bool clutchHeld = false; // the clutch was down at the last clutch poll
    KeyboardSwitch keyboardSwitch;
};

inline constexpr std::int32_t switchInputGroup = 2;
inline constexpr std::int32_t switchControl = 190;
inline constexpr std::int32_t switchKey = 0x27;        // Right arrow
inline constexpr std::uint32_t switchKeyWindow = 5000; // ms after the press began

// The cap while off; the game takes it as no cap at all.
inline constexpr float uncappedSpeed = 9999.0f;

inline constexpr char enabledNotice[] = "Korvane ~g~Enabled~w~!";
inline constexpr char disabledNotice[] = "Korvane ~r~Disabled~w~!";

// One pass of the transmission: the switch, then the gearbox if on or the
// disengaged pass if off. May yield inside the gearbox after a gear selection.
void transmissionTick(GameHost &host, const KeyBindings &keys, TransmissionState &state);

// Polls the Right arrow and tells whether it switches the transmission now.
bool keyboardSwitchFires(GameHost &host, KeyboardSwitch &record);
