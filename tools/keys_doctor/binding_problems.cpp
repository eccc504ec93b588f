/*
 * Checks key bindings for codes the gearbox cannot use as meant and words the reason.
 * bindingProblems records each problem by index into keyNames, problemsMadeBy compares the results
 * for two sets of bindings, and problemReason looks the indexes up again to name the keys. Table
 * order therefore decides which of two sharing keys is `key` and which is `other`.
 */
#include "tools/keys_doctor/binding_problems.h"

#include "tools/keys_doctor/virtual_keys.h"
#include "transmission/game_codes.h"

#include <algorithm>

namespace {

// The mouse buttons and Ctrl+Break: codes a player means as the digit keys.
constexpr std::int32_t lastNonKeyCode = 6;

bool usedByGearbox(const KeyDefinition &key) { return key.role != KeyRole::UnusedShift; }

} // namespace

std::vector<BindingProblem> bindingProblems(const KeyBindings &bindings) {
    using Kind = BindingProblem::Kind;
    std::vector<BindingProblem> problems;
    for (std::size_t i = 0; i < keyNameCount; ++i) {
        if (!usedByGearbox(keyNames[i])) continue;
        const std::int32_t code = bindings.*keyNames[i].field;
        if (code == accelerateKey || code == switchKey) problems.push_back({Kind::GameKey, i});
        if (code >= lowestKeyCode && code <= lastNonKeyCode) problems.push_back({Kind::NotAKey, i});
        // Starting after `i` reports each pair once; three keys on one code still give three
        // pairs. The isKeyCode test keeps unbound keys, all at 0, from counting as shared.
        for (std::size_t j = i + 1; j < keyNameCount; ++j)
            if (usedByGearbox(keyNames[j]) && isKeyCode(code) &&
                bindings.*keyNames[j].field == code)
                problems.push_back({Kind::SharedCode, i, j});
    }
    // The code takes part in operator==, so problemsMadeBy treats a key moved from mouse button 1
    // to 2 as a new problem.
    for (BindingProblem &problem : problems) problem.code = bindings.*keyNames[problem.key].field;
    return problems;
}

std::vector<BindingProblem> problemsMadeBy(const KeyBindings &before, const KeyBindings &after) {
    const std::vector<BindingProblem> old = bindingProblems(before);
    std::vector<BindingProblem> made;
    for (const BindingProblem &problem : bindingProblems(after))
        if (std::find(old.begin(), old.end(), problem) == old.end()) made.push_back(problem);
    return made;
}

std::string problemReason(const BindingProblem &problem, std::size_t asked) {
    switch (problem.kind) {
    case BindingProblem::Kind::GameKey:
        return problem.code == accelerateKey
                   ? "it is the game's accelerate key, which the plugin reads too, whatever "
                     "the key file says"
                   : "it is the plugin's switch, which turns the gearbox off and on whatever "
                     "the key file says";
    case BindingProblem::Kind::NotAKey: {
        std::string name = virtualKeyName(problem.code);
        // "the left mouse button", but "Ctrl+Break" and "the X1 mouse button".
        if (name.compare(0, 4, "Ctrl") == 0) return "it is " + name + ", not a key";
        if (name[1] >= 'a' && name[1] <= 'z') name[0] = static_cast<char>(name[0] - 'A' + 'a');
        return "it is the " + name + ", not a key";
    }
    case BindingProblem::Kind::SharedCode: break;
    }
    // The name given is that of the key not asked about, but the consequence always falls on the
    // later key, whichever was asked.
    const KeyDefinition &other = keyNames[asked == problem.key ? problem.other : problem.key];
    const KeyDefinition &later = keyNames[problem.other];
    // The gearbox takes the first key it finds down, in table order.
    const std::string consequence =
        keyNames[problem.key].role == KeyRole::Clutch
            ? "holding the clutch alone would select " + std::string(later.words)
            : std::string(later.words) + " could never be selected";
    return "it is " + std::string(other.name) + "'s key too: " + consequence;
}
