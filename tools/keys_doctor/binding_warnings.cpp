#include "tools/keys_doctor/binding_warnings.h"

#include "tools/keys_doctor/virtual_keys.h"

#include <cstddef>
#include <vector>

namespace {

// The keys the gearbox reads, from the key table: the clutch, then the gears
// in the order it tests them.
std::vector<const KeyDefinition *> usedKeys() {
    std::vector<const KeyDefinition *> keys;
    for (const KeyDefinition &key : keyNames)
        if (key.role != KeyRole::UnusedShift) keys.push_back(&key);
    return keys;
}

std::string consequence(const KeyDefinition &key) {
    return key.role == KeyRole::Clutch ? "no gear can ever be selected"
                                       : std::string(key.words) + " can never be selected";
}

// The gears after `gear` in the order the gearbox tests them, as words.
std::string gearsAfter(const std::vector<const KeyDefinition *> &keys, std::size_t gear) {
    std::string text;
    for (std::size_t later = gear + 1; later < keys.size(); ++later) {
        if (!text.empty()) text += later + 1 == keys.size() ? " and " : ", ";
        text += keys[later]->words;
    }
    return text;
}

} // namespace

std::string keyCodeText(std::int32_t code) {
    return std::to_string(code) + " (" + virtualKeyName(code) + ")";
}

bool clutchAndGearsBound(const KeyBindings &bindings) {
    for (const KeyDefinition *key : usedKeys())
        if (bindings.*key->field == 0) return false;
    return true;
}

std::vector<std::string> bindingWarnings(const KeyBindings &bindings) {
    const std::vector<const KeyDefinition *> keys = usedKeys();
    std::vector<std::string> warnings;
    for (const KeyDefinition *key : keys) {
        const std::int32_t code = bindings.*key->field;
        if (code == 0) {
            std::string text = std::string(key->name) + " is unbound: " + consequence(*key);
            if (key->role == KeyRole::Clutch) text += ", and the gearbox stays in first gear";
            warnings.push_back(text + ".");
        } else if (!isKeyCode(code)) {
            warnings.push_back(std::string(key->name) + " is " + std::to_string(code) +
                               ", not a key code (" + std::to_string(lowestKeyCode) + " to " +
                               std::to_string(highestKeyCode) + "): it is never pressed, so " +
                               consequence(*key) + ".");
        }
    }
    for (const KeyDefinition *key : keys) {
        const std::int32_t code = bindings.*key->field;
        if (code == accelerateKey)
            warnings.push_back(std::string(key->name) + " is " + keyCodeText(code) +
                               ", the accelerate key: pick a key the game does not use.");
        if (code == switchKey)
            warnings.push_back(std::string(key->name) + " is " + keyCodeText(code) +
                               ", the key that switches the gearbox off and on: pick another key.");
    }
    // A shared code: the gearbox takes the first gear key it finds down.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::int32_t code = bindings.*keys[i]->field;
        if (!isKeyCode(code)) continue;
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            if (bindings.*keys[j]->field != code) continue;
            std::string text = std::string(keys[i]->name) + " and " + keys[j]->name + " are both " +
                               keyCodeText(code) + ": ";
            if (keys[i]->role == KeyRole::Clutch) {
                text += "holding the clutch alone selects " + std::string(keys[j]->words);
                if (j + 1 < keys.size())
                    text += ", so " + gearsAfter(keys, j) + " can never be selected";
            } else {
                text += consequence(*keys[j]);
            }
            warnings.push_back(text + ".");
            break; // a third key on the code is reported against the second
        }
    }
    return warnings;
}
