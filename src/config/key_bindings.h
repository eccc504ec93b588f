// KeyBindings: the seven virtual-key codes of the key file. Every code starts
// at 0, which names no key, and is stored as read: no range check, so 0,
// negative codes and codes above 255 are kept unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

struct KeyBindings {
    std::int32_t UpShift = 0;   // read from the file, used by nothing
    std::int32_t DownShift = 0; // read from the file, used by nothing
    std::int32_t Clutch = 0;
    std::int32_t FirstGear = 0;
    std::int32_t SecondGear = 0;
    std::int32_t ThirdGear = 0;
    std::int32_t FourthGear = 0;
};

struct KeyName {
    const char *name; // as it must appear in a key line, case and all
    std::int32_t KeyBindings::*field;
};

// In the order a key line is tested: the first name found in a line wins.
inline constexpr KeyName keyNames[] = {
    {"UpShift", &KeyBindings::UpShift},       {"DownShift", &KeyBindings::DownShift},
    {"Clutch", &KeyBindings::Clutch},         {"FirstGear", &KeyBindings::FirstGear},
    {"SecondGear", &KeyBindings::SecondGear}, {"ThirdGear", &KeyBindings::ThirdGear},
    {"FourthGear", &KeyBindings::FourthGear},
};
inline constexpr std::size_t keyNameCount = sizeof keyNames / sizeof *keyNames;
