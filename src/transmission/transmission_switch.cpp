#include "transmission/transmission_switch.h"

#include "transmission/game_codes.h"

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

void transmissionSwitch(GameHost &host, TransmissionState &state) {
    // The key is only polled on passes where the pad control did not fire.
    const bool fires = host.isControlJustPressed(padInputGroup, switchControl) != 0 ||
                       keyboardSwitchFires(host, state.keyboardSwitch);
    if (!fires) return;
    state.enabled = !state.enabled;
    host.showSubtitle(state.enabled ? enabledNotice : disabledNotice);
}
