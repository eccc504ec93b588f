// The transmission's state, module-wide for the life of the process: on or
// off, the selected gear and the clutch as last polled. It starts on, in
// first gear.
#pragma once

#include <cstddef>
#include <cstdint>

enum class Gear : std::uint8_t { First, Second, Third, Fourth };
inline constexpr std::size_t gearCount = static_cast<std::size_t>(Gear::Fourth) + 1;

// The Right-arrow alternative to the pad switch: the press being timed.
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
