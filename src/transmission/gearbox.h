// The gearbox: the engaged pass, run on every pass while the transmission is
// on. It polls the clutch; in a vehicle it shows and caps the selected gear,
// takes a gear key while the clutch is held, and stalls the engine when the
// driver accelerates too slowly for the gear or from a standstill.
#pragma once

#include "config/key_bindings.h"
#include "host/game_host.h"
#include "transmission/transmission_state.h"

#include <cstdint>
#include <iterator>

// The cap of the top gear, and of every pass while the transmission is off;
// the game takes it as no cap at all.
inline constexpr float uncappedSpeed = 9999.0f;

struct GearLimits {
    const char *notice;
    float speedCap; // m/s
    bool hasStallFloor;
    float stallFloor; // m/s: accelerating at or below it stalls the engine
};

// One row per Gear, in the order of Gear.
inline constexpr GearLimits gearLimits[] = {
    {"Gear: 1", 12.0f, false, 0.0f},
    {"Gear: 2", 25.0f, true, 9.0f},
    {"Gear: 3", 46.0f, true, 22.0f},
    {"Gear: 4", uncappedSpeed, true, 43.0f},
};
static_assert(std::size(gearLimits) == gearCount, "one row of gearLimits per Gear");

inline constexpr std::uint32_t gearSelectionWait = 75; // ms, after every selection

void gearboxTick(GameHost &host, const KeyBindings &keys, TransmissionState &state);

// The pad accelerate control this pass, else the W key held; the key is only
// polled when the control reports nothing.
bool accelerateRequested(GameHost &host);
