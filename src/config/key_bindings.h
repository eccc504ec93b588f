// KeyBindings: the seven virtual-key codes of the key file, and keyNames, the
// one table of those keys that the reader, the gearbox and the key file
// doctor all work from. Every code starts at 0, which names no key, and is
// stored as read: no range check, so 0, negative codes and codes above 255
// are kept unchanged.
#pragma once

#include <array>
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
    Gear, // selects a gear while the clutch is held: the Nth gear key the Nth gear
};

struct KeyDefinition {
    const char *name; // as it must appear in a key line, case and all
    std::int32_t KeyBindings::*field;
    KeyRole role;
    const char *words; // how the key file doctor speaks of the key
};

// In the order a key line is tested: the first name found in a line wins.
// The gear keys come lowest gear first; the gearbox polls them in this order.
inline constexpr KeyDefinition keyNames[] = {
    {"UpShift", &KeyBindings::UpShift, KeyRole::UnusedShift, "the upshift key"},
    {"DownShift", &KeyBindings::DownShift, KeyRole::UnusedShift, "the downshift key"},
    {"Clutch", &KeyBindings::Clutch, KeyRole::Clutch, "the clutch"},
    {"FirstGear", &KeyBindings::FirstGear, KeyRole::Gear, "first gear"},
    {"SecondGear", &KeyBindings::SecondGear, KeyRole::Gear, "second gear"},
    {"ThirdGear", &KeyBindings::ThirdGear, KeyRole::Gear, "third gear"},
    {"FourthGear", &KeyBindings::FourthGear, KeyRole::Gear, "fourth gear"},
};
inline constexpr std::size_t keyNameCount = std::size(keyNames);

// The keys the gearbox reads: the clutch and the gears, not the two shifts.
constexpr bool usedByGearbox(const KeyDefinition &key) { return key.role != KeyRole::UnusedShift; }

constexpr std::size_t keyNameLength(const char *name) {
    std::size_t length = 0;
    while (name[length] != '\0') ++length;
    return length;
}

// Each key name's length, in the table's order, worked out once.
inline constexpr std::array<std::size_t, keyNameCount> keyNameLengths = [] {
    std::array<std::size_t, keyNameCount> lengths{};
    for (std::size_t i = 0; i < keyNameCount; ++i) lengths[i] = keyNameLength(keyNames[i].name);
    return lengths;
}();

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

// Each field and each name once, and one clutch. The transmission checks
// that there is a gear key for each of its gears.
constexpr bool wellFormed() {
    std::size_t clutches = 0;
    for (std::size_t i = 0; i < keyNameCount; ++i) {
        const KeyDefinition &key = keyNames[i];
        if (keyNameLength(key.name) == 0) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (keyNames[j].field == key.field || sameText(keyNames[j].name, key.name))
                return false;
        if (key.role == KeyRole::Clutch) ++clutches;
    }
    return clutches == 1;
}

} // namespace key_table_checks

static_assert(sizeof(KeyBindings) == keyNameCount * sizeof(std::int32_t),
              "one row of keyNames per field of KeyBindings");
static_assert(key_table_checks::wellFormed(), "keyNames: each field and name once, one clutch");
