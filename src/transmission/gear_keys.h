// gearKeys: the key field that selects each gear, derived from the key table
// at compile time. The Nth gear key of keyNames selects the Nth gear, so the
// table stays the one place that names the keys, and the gearbox polls four
// fixed fields instead of walking the whole table on every pass.
#pragma once

#include "config/key_bindings.h"
#include "transmission/transmission_state.h"

#include <array>
#include <cstddef>
#include <cstdint>

using KeyField = std::int32_t KeyBindings::*;

namespace gear_key_derivation {

constexpr std::size_t gearKeysInTable() {
    std::size_t count = 0;
    for (const KeyDefinition &key : keyNames)
        if (key.role == KeyRole::Gear) ++count;
    return count;
}

constexpr std::array<KeyField, gearCount> gearKeyFields() {
    std::array<KeyField, gearCount> fields{};
    std::size_t gear = 0;
    for (const KeyDefinition &key : keyNames)
        if (key.role == KeyRole::Gear && gear < gearCount) fields[gear++] = key.field;
    return fields;
}

} // namespace gear_key_derivation

static_assert(gear_key_derivation::gearKeysInTable() == gearCount,
              "keyNames: one gear key per Gear, lowest gear first");

// Indexed by Gear.
inline constexpr std::array<KeyField, gearCount> gearKeys = gear_key_derivation::gearKeyFields();
