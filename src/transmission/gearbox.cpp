#include "transmission/gearbox.h"

#include "transmission/game_codes.h"
#include "transmission/gear_keys.h"

#include <cstddef>

namespace {

const GearLimits &limitsOf(Gear gear) { return gearLimits[static_cast<int>(gear)]; }

void takeGearKey(GameHost &host, const KeyBindings &keys, TransmissionState &state) {
    // Lowest gear first: the first key found down with the clutch held wins.
    for (std::size_t gear = 0; gear < gearCount; ++gear) {
        if (host.isKeyDown(keys.*gearKeys[gear]) && state.clutchHeld) {
            state.gear = static_cast<Gear>(gear);
            host.scriptWait(gearSelectionWait);
            return;
        }
    }
}

void stallEngine(GameHost &host) { host.setVehicleEngineOn(host.playerVehicle(), 0, 0); }

} // namespace

bool accelerateRequested(GameHost &host) {
    return host.isControlJustPressed(padInputGroup, accelerateControl) != 0 ||
           host.isKeyDown(accelerateKey);
}

void gearboxTick(GameHost &host, const KeyBindings &keys, TransmissionState &state) {
    state.clutchHeld = host.isKeyDown(keys.Clutch);
    if (host.isCharacterInAnyVehicle(host.playerCharacter(), 0) == 0) return;

    // The only speed read of the pass: the stall rules below use it even
    // after a gear selection and its wait.
    const float speed = host.entitySpeed(host.playerVehicle());

    // The gear selected when the pass began; a new selection shows next pass.
    const GearLimits &current = limitsOf(state.gear);
    host.showSubtitle(current.notice);
    host.setEntityMaxSpeed(host.playerVehicle(), current.speedCap);

    takeGearKey(host, keys, state);

    // Both rules judge the gear as just selected, and both may fire in one
    // pass. A speed that is not a number is never above a floor.
    const GearLimits &selected = limitsOf(state.gear);
    if (selected.hasStallFloor && !(speed > selected.stallFloor) && accelerateRequested(host))
        stallEngine(host);
    if (state.gear != Gear::First && host.isVehicleStopped(host.playerVehicle()) != 0 &&
        accelerateRequested(host))
        stallEngine(host);
}
