// The on/off switch: pad control 190, or a fresh press of the Right arrow
// when the pad reports nothing. Each firing flips the transmission and shows
// its notice; nothing else changes here.
#pragma once

#include "host/game_host.h"
#include "transmission/transmission_state.h"

#include <cstdint>

inline constexpr std::uint32_t switchKeyWindow = 5000; // ms after the press began

inline constexpr char enabledNotice[] = "Korvane ~g~Enabled~w~!";
inline constexpr char disabledNotice[] = "Korvane ~r~Disabled~w~!";

// Polls the Right arrow and tells whether it switches the transmission now.
// It fires on the first poll that finds the key down, once per press however
// long the key is held, except for a press in the last switchKeyWindow ms
// before the clock wraps, which fires just after the wrap or never.
bool keyboardSwitchFires(GameHost &host, KeyboardSwitch &record);

// The switch step of a pass: if the pad control or the Right arrow fires,
// flips `enabled` and shows the notice of the new state.
void transmissionSwitch(GameHost &host, TransmissionState &state);
