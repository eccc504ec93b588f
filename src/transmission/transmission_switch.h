// The on/off switch: pad control 190, or a fresh press of the Right arrow
// when the pad reports nothing. Each firing flips the transmission and shows
// its notice; nothing else changes here.
#pragma once

#include "host/game_host.h"
#include "transmission/game_codes.h"
#include "transmission/transmission_state.h"

#include <cstdint>

inline constexpr std::uint32_t switchKeyWindow = 5000; // ms after the press began

inline constexpr char enabledNotice[] = "Korvane ~g~Enabled~w~!";
inline constexpr char disabledNotice[] = "Korvane ~r~Disabled~w~!";

// Polls the Right arrow and tells whether it switches the transmission now.
// It fires on the first poll that finds the key down, once per press however
// long the key is held, except for a press in the last switchKeyWindow ms
// before the clock wraps, which fires just after the wrap or never.
template <typename Host> bool keyboardSwitchFires(Host &host, KeyboardSwitch &record) {
    if (!host.isKeyDown(switchKey)) {
        record.held = false;
        record.fired = 0;
        return false;
    }
    const std::uint32_t now = host.tickCount();
    if (!record.held) {
        record.held = true;
        record.pressStart = now;
    }
    // Unsigned and wrapping, as the clock is: in the last 5 s before the
    // clock wraps the sum wraps too, and a press there does not fire.
    if (!(now < record.pressStart + switchKeyWindow)) return false;
    if (record.fired != 0) return false;
    record.fired = 1;
    return true;
}

// The switch step of a pass: if the pad control or the Right arrow fires,
// flips `enabled` and shows the notice of the new state.
template <typename Host> void transmissionSwitch(Host &host, TransmissionState &state) {
    // The key is only polled on passes where the pad control did not fire.
    const bool fires = host.isControlJustPressed(padInputGroup, switchControl) != 0 ||
                       keyboardSwitchFires(host, state.keyboardSwitch);
    if (!fires) return;
    state.enabled = !state.enabled;
    showSubtitle(host, state.enabled ? enabledNotice : disabledNotice);
}
