#include "transmission/transmission_tick.h"

#include "transmission/gearbox.h"
#include "transmission/transmission_switch.h"

void transmissionTick(GameHost &host, const KeyBindings &keys, TransmissionState &state) {
    // A switch takes effect in the pass in which it fires.
    transmissionSwitch(host, state);
    if (state.enabled) {
        gearboxTick(host, keys, state);
        return;
    }
    // The disengaged pass. The cap is issued whether or not the character
    // sits in a vehicle, with whatever handle comes back; the game ignores it
    // on handle 0.
    host.setEntityMaxSpeed(host.playerVehicle(), uncappedSpeed);
    state.gear = Gear::First;
}
