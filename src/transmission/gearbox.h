// The gearbox: the engaged pass, run on every pass while the transmission is
// on. It polls the clutch; in a vehicle it shows and caps the selected gear,
// takes a gear key while the clutch is held, and stalls the engine when the
// driver accelerates too slowly for the gear or from a standstill.
#pragma once

#include "config/key_bindings.h"
#include "host/game_host.h"
#include "transmission/game_codes.h"
#include "transmission/gear_keys.h"
#include "transmission/transmission_state.h"

#include <cstddef>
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

inline const GearLimits &limitsOf(Gear gear) { return gearLimits[static_cast<int>(gear)]; }

// The pad accelerate control this pass, else the W key held; the key is only
// polled when the control reports nothing.
template <typename Host> bool accelerateRequested(Host &host) {
    return host.isControlJustPressed(padInputGroup, accelerateControl) != 0 ||
           host.isKeyDown(accelerateKey);
}

namespace gearbox_steps {

template <typename Host>
void takeGearKey(Host &host, const KeyBindings &keys, TransmissionState &state) {
    // Lowest gear first: the first key found down with the clutch held wins.
    for (std::size_t gear = 0; gear < gearCount; ++gear) {
        if (host.isKeyDown(keys.*gearKeys[gear]) && state.clutchHeld) {
            state.gear = static_cast<Gear>(gear);
            host.scriptWait(gearSelectionWait);
            return;
        }
    }
}

template <typename Host> void stallEngine(Host &host) {
    host.setVehicleEngineOn(playerVehicle(host), 0, 0);
}

} // namespace gearbox_steps

template <typename Host>
void gearboxTick(Host &host, const KeyBindings &keys, TransmissionState &state) {
    state.clutchHeld = host.isKeyDown(keys.Clutch);
    if (host.isCharacterInAnyVehicle(host.playerCharacter(), 0) == 0) return;

    // The only speed read of the pass: the stall rules below use it even
    // after a gear selection and its wait.
    const float speed = host.entitySpeed(playerVehicle(host));

    // The gear selected when the pass began; a new selection shows next pass.
    const GearLimits &current = limitsOf(state.gear);
    showSubtitle(host, current.notice);
    host.setEntityMaxSpeed(playerVehicle(host), current.speedCap);

    gearbox_steps::takeGearKey(host, keys, state);

    // Both rules judge the gear as just selected, and both may fire in one
    // pass. A speed that is not a number is never above a floor.
    const GearLimits &selected = limitsOf(state.gear);
    if (selected.hasStallFloor && !(speed > selected.stallFloor) && accelerateRequested(host))
        gearbox_steps::stallEngine(host);
    if (state.gear != Gear::First && host.isVehicleStopped(playerVehicle(host)) != 0 &&
        accelerateRequested(host))
        gearbox_steps::stallEngine(host);
}
