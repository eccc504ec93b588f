#include "tools/keys_doctor/binding_warnings.h"

#include "tools/key_file/virtual_keys.h"

#include <cstddef>
#include <vector>

namespace {

// The keys the gearbox reads, from the key table: the clutch, then the gears
// in the order it tests them.
std::vector<std::size_t> usedKeys() {
    std::vector<std::size_t> keys;
    for (std::size_t i = 0; i < keyNameCount; ++i)
        if (keyNames[i].role != KeyRole::UnusedShift) keys.push_back(i);
    return keys;
}

std::int32_t codeOf(const KeyBindings &bindings, std::size_t key) {
    return bindings.*keyNames[key].field;
}

void noteCode(Findings &findings, Mistake mistake, std::size_t key, std::int32_t code) {
    noteMistake(findings, mistake, 0, key).value = code;
}

} // namespace

std::string keyCodeText(std::int32_t code) {
    return std::to_string(code) + " (" + virtualKeyName(code) + ")";
}

bool clutchAndGearsBound(const KeyBindings &bindings) {
    for (const std::size_t key : usedKeys())
        if (codeOf(bindings, key) == 0) return false;
    return true;
}

void findBindingMistakes(Findings &findings, const FileFacts &facts) {
    // A file that names no key is said to be so once, not as five unbound keys.
    if (facts.empty) return void(findingFor(findings, Mistake::EmptyFile));
    if (!facts.anyKeyLine) return void(findingFor(findings, Mistake::NoKeyName));
    const std::vector<std::size_t> keys = usedKeys();
    for (const std::size_t key : keys) {
        const std::int32_t code = codeOf(facts.bindings, key);
        if (code == 0) noteCode(findings, Mistake::Unbound, key, code);
        if (code != 0 && !isKeyCode(code)) noteCode(findings, Mistake::NotAKeyCode, key, code);
    }
    for (const std::size_t key : keys) {
        const std::int32_t code = codeOf(facts.bindings, key);
        if (code == accelerateKey) noteCode(findings, Mistake::AccelerateKey, key, code);
        if (code == switchKey) noteCode(findings, Mistake::SwitchKey, key, code);
    }
    // A shared code: the gearbox takes the first key it finds down. A third
    // key on the code is said against the first.
    for (std::size_t j = 0; j < keys.size(); ++j) {
        const std::int32_t code = codeOf(facts.bindings, keys[j]);
        if (!isKeyCode(code)) continue;
        for (std::size_t i = 0; i < j; ++i) {
            if (codeOf(facts.bindings, keys[i]) != code) continue;
            KeyDetail &detail = noteMistake(findings, Mistake::SharedCode, 0, keys[j]);
            detail.value = code;
            detail.other = keys[i];
            break;
        }
    }
}
