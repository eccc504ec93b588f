// One pass of the transmission, run once per pass of the script's loop.
#pragma once

#include "config/key_bindings.h"
#include "host/game_host.h"
#include "transmission/transmission_state.h"

// The switch, then the gearbox if on or the disengaged pass if off. May yield
// inside the gearbox after a gear selection.
void transmissionTick(GameHost &host, const KeyBindings &keys, TransmissionState &state);
