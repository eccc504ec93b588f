// One pass of the transmission, run once per pass of the script's loop.
#pragma once

#include "config/key_bindings.h"
#include "host/game_host.h"
#include "transmission/gearbox.h"
#include "transmission/transmission_state.h"
#include "transmission/transmission_switch.h"

// The switch, then the gearbox if on or the disengaged pass if off. May yield
// inside the gearbox after a gear selection.
template <typename Host>
void transmissionTick(Host &host, const KeyBindings &keys, TransmissionState &state) {
    // A switch takes effect in the pass in which it fires.
    transmissionSwitch(host, state);
    if (state.enabled) {
        gearboxTick(host, keys, state);
        return;
    }
    // The disengaged pass. The cap is issued whether or not the character
    // sits in a vehicle, with whatever handle comes back; the game ignores it
    // on handle 0.
    host.setEntityMaxSpeed(playerVehicle(host), uncappedSpeed);
    state.gear = Gear::First;
}
