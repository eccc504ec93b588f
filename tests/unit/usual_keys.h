// The bindings most tests drive with: Shift as the clutch, 1 to 4 as the
// gears, the two unused shift keys unbound.
#pragma once

#include "config/key_bindings.h"

inline KeyBindings usualKeys() {
    KeyBindings keys;
    keys.Clutch = 16;
    keys.FirstGear = 49;
    keys.SecondGear = 50;
    keys.ThirdGear = 51;
    keys.FourthGear = 52;
    return keys;
}
