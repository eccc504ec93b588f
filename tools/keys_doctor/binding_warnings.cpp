#include "tools/keys_doctor/binding_warnings.h"

#include "tools/keys_doctor/virtual_keys.h"

#include <cstddef>

namespace {

struct UsedKey {
    const char *name;
    std::int32_t KeyBindings::*field;
    const char *gear; // what the key selects; null for the clutch
};

// The keys the gearbox reads, gears in the order it tests them.
constexpr UsedKey usedKeys[] = {
    {"Clutch", &KeyBindings::Clutch, nullptr},
    {"FirstGear", &KeyBindings::FirstGear, "first gear"},
    {"SecondGear", &KeyBindings::SecondGear, "second gear"},
    {"ThirdGear", &KeyBindings::ThirdGear, "third gear"},
    {"FourthGear", &KeyBindings::FourthGear, "fourth gear"},
};
constexpr std::size_t clutch = 0;
constexpr std::size_t usedKeyCount = sizeof usedKeys / sizeof *usedKeys;

bool keyCode(std::int32_t code) { return code >= 1 && code <= 254; }

std::string consequence(const UsedKey &key) {
    return key.gear == nullptr ? "no gear can ever be selected"
                               : std::string(key.gear) + " can never be selected";
}

// The gears after `gear` in the order the gearbox tests them, as words.
std::string gearsAfter(std::size_t gear) {
    std::string text;
    for (std::size_t later = gear + 1; later < usedKeyCount; ++later) {
        if (!text.empty()) text += later + 1 == usedKeyCount ? " and " : ", ";
        text += usedKeys[later].gear;
    }
    return text;
}

} // namespace

std::string keyCodeText(std::int32_t code) {
    return std::to_string(code) + " (" + virtualKeyName(code) + ")";
}

bool clutchAndGearsBound(const KeyBindings &bindings) {
    for (const UsedKey &key : usedKeys)
        if (bindings.*key.field == 0) return false;
    return true;
}

std::vector<std::string> bindingWarnings(const KeyBindings &bindings) {
    std::vector<std::string> warnings;
    for (const UsedKey &key : usedKeys) {
        const std::int32_t code = bindings.*key.field;
        if (code == 0) {
            std::string text = std::string(key.name) + " is unbound: " + consequence(key);
            if (key.gear == nullptr) text += ", and the gearbox stays in first gear";
            warnings.push_back(text + ".");
        } else if (!keyCode(code)) {
            warnings.push_back(std::string(key.name) + " is " + std::to_string(code) +
                               ", not a key code (1 to 254): it is never pressed, so " +
                               consequence(key) + ".");
        }
    }
    for (const UsedKey &key : usedKeys) {
        const std::int32_t code = bindings.*key.field;
        if (code == accelerateKey)
            warnings.push_back(std::string(key.name) + " is " + keyCodeText(code) +
                               ", the accelerate key: pick a key the game does not use.");
        if (code == switchKey)
            warnings.push_back(std::string(key.name) + " is " + keyCodeText(code) +
                               ", the key that switches the gearbox off and on: pick another key.");
    }
    // A shared code: the gearbox takes the first gear key it finds down.
    for (std::size_t i = 0; i < usedKeyCount; ++i) {
        const std::int32_t code = bindings.*usedKeys[i].field;
        if (!keyCode(code)) continue;
        for (std::size_t j = i + 1; j < usedKeyCount; ++j) {
            if (bindings.*usedKeys[j].field != code) continue;
            std::string text = std::string(usedKeys[i].name) + " and " + usedKeys[j].name +
                               " are both " + keyCodeText(code) + ": ";
            if (i == clutch) {
                text += "holding the clutch alone selects " + std::string(usedKeys[j].gear);
                if (j + 1 < usedKeyCount)
                    text += ", so " + gearsAfter(j) + " can never be selected";
            } else {
                text += consequence(usedKeys[j]);
            }
            warnings.push_back(text + ".");
            break; // a third key on the code is reported against the second
        }
    }
    return warnings;
}
