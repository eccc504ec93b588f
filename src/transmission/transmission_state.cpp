#include "transmission/transmission_state.h"

#include "transmission/gearbox.h"

bool keyboardSwitchFires(GameHost &host, KeyboardSwitch &record) {
    if (!host.isKeyDown(switchKey)) {
        record.held = false;
        record.fired = 0;
        return false;
    }
    const std::uint32_t now = host.tickCount();
    if (!record.held) {
        record.held = true;
        record.pressStart = now;
    }
    // Unsigned and wrapping, as the clock is: in the last 5 s before the
    // clock wraps the sum wraps too, and a press there does not fire.
    if (!(now < record.pressStart + switchKeyWindow)) return false;
    if (record.fired != 0) return false;
    record.fired = 1;
    return true;
}

namespace {

bool switchFires(GameHost &host, TransmissionState &state) {
    if (host.isControlJustPressed(switchInputGroup, switchControl) != 0) return true;
    return keyboardSwitchFires(host, state.keyboardSwitch);
}

} // namespace

void transmissionTick(GameHost &host, const KeyBindings &keys, TransmissionState &state) {
    if (switchFires(host, state)) {
        state.enabled = !state.enabled;
        host.showSubtitle(state.enabled ? enabledNotice : disabledNotice);
    }
    if (state.enabled) {
        gearboxTick(host, keys, state);
        return;
    }
    // Issued whether or not the character sits in a vehicle, with whatever
    // handle comes back; the game ignores it on handle 0.
    host.setEntityMaxSpeed(host.playerVehicle(), uncappedSpeed);
    state.gear = Gear::First;
}
