// KeyBindings: the seven virtual-key codes of the key file, and keyNames, the
// one table of those keys that the reader, the gearbox and the key file
// doctor all work from. Every code starts at 0, which names no key, and is
// stored as read: no range check, so 0, negative codes and codes above 255
// are kept unchanged.
#pragma once

#include "transmission/transmission_state.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

struct KeyBindings {
    std::int32_t UpShift = 0;   // read from the file, used by nothing
    std::int32_t DownShift = 0; // read from the file, used by nothing
    std::int32_t Clutch = 0;
    std::int32_t FirstGear = 0;
    std::int32_t SecondGear = 0;
    std::int32_t ThirdGear = 0;
    std::int32_t FourthGear = 0;
};

// What the gearbox does with a key.
enum class KeyRole : std::uint8_t {
    UnusedShift, // read and stored, but gears are selected directly
    Clutch,
    Gear, // selects its gear while the clutch is held
};

struct KeyDefinition {
    const char *name; // as it must appear in a key line, case and all
    std::int32_t KeyBindings::*field;
    KeyRole role;
    Gear gear;         // the gear a Gear key selects; First for the others
    const char *words; // how the key file doctor speaks of the key
};

// In the order a key line is tested: the first name found in a line wins.
// The gearbox polls the gear keys in this order too.
inline constexpr KeyDefinition keyNames[] = {
    {"UpShift", &KeyBindings::UpShift, KeyRole::UnusedShift, Gear::First, "the upshift key"},
    {"DownShift", &KeyBindings::DownShift, KeyRole::UnusedShift, Gear::First, "the downshift key"},
    {"Clutch", &KeyBindings::Clutch, KeyRole::Clutch, Gear::First, "the clutch"},
    {"FirstGear", &KeyBindings::FirstGear, KeyRole::Gear, Gear::First, "first gear"},
    {"SecondGear", &KeyBindings::SecondGear, KeyRole::Gear, Gear::Second, "second gear"},
    {"ThirdGear", &KeyBindings::ThirdGear, KeyRole::Gear, Gear::Third, "third gear"},
    {"FourthGear", &KeyBindings::FourthGear, KeyRole::Gear, Gear::Fourth, "fourth gear"},
};
inline constexpr std::size_t keyNameCount = std::size(keyNames);

constexpr std::size_t keyNameLength(const char *name) {
    std::size_t length = 0;
    while (name[length] != '\0') ++length;
    return length;
}

constexpr std::size_t longestKeyNameLength() {
    std::size_t longest = 0;
    for (const KeyDefinition &key : keyNames)
        if (keyNameLength(key.name) > longest) longest = keyNameLength(key.name);
    return longest;
}

namespace key_table_checks {

constexpr bool sameText(const char *a, const char *b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

// Each field and each name once, one clutch, and the gear keys First to
// Fourth, each once and in that order.
constexpr bool wellFormed() {
    std::size_t clutches = 0;
    std::size_t gears = 0;
    for (std::size_t i = 0; i < keyNameCount; ++i) {
        const KeyDefinition &key = keyNames[i];
        if (keyNameLength(key.name) == 0) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (keyNames[j].field == key.field || sameText(keyNames[j].name, key.name))
                return false;
        if (key.role == KeyRole::Clutch) ++clutches;
        if (key.role == KeyRole::Gear && key.gear != static_cast<Gear>(gears++)) return false;
    }
    return clutches == 1 && gears == gearCount;
}

} // namespace key_table_checks

static_assert(sizeof(KeyBindings) == keyNameCount * sizeof(std::int32_t),
              "one row of keyNames per field of KeyBindings");
static_assert(key_table_checks::wellFormed(),
              "keyNames: each field and name once, one clutch, the gears in order");
