/*
 * Tests the codes of the clutch and gear keys against the rule table and words what it finds.
 * bindingProblems collects plain facts, problemsMadeBy keeps those that a change would add, and
 * the other functions turn one such fact into clauses for a message. Keys travel as indexes into
 * keyNames, and the order of that table decides which of two keys on one code loses.
 */
#include "tools/key_file/binding_problems.h"

#include "tools/key_file/key_file_rules.h"
#include "tools/key_file/virtual_keys.h"

#include <algorithm>

namespace {

// The mouse buttons and Ctrl+Break: codes a player means as the digit keys.
constexpr std::int32_t lastNonKeyCode = 6;

// The table holds a pointer to the member for each key. `key` must be below keyNameCount, so the
// `other` of a problem with one key is no valid argument.
std::int32_t codeOf(const KeyBindings &bindings, std::size_t key) {
    return bindings.*keyNames[key].field;
}

} // namespace

std::string buttonName(std::int32_t code) {
    std::string name = virtualKeyName(code);
    if (name.compare(0, 4, "Ctrl") == 0) return name;
    // A small second letter marks an ordinary word, which loses its capital after "the"; the X of
    // "X1" is followed by a digit and keeps it.
    if (name[1] >= 'a' && name[1] <= 'z') name[0] = static_cast<char>(name[0] - 'A' + 'a');
    return "the " + name;
}

bool isUnbound(std::int32_t code) { return code == 0; }
// Leaves 0 to isUnbound, so that an unbound key is not reported twice.
bool namesNoKey(std::int32_t code) { return code != 0 && !isKeyCode(code); }
bool isMouseButtonOrBreak(std::int32_t code) {
    return code >= lowestKeyCode && code <= lastNonKeyCode;
}
bool isAccelerateKey(std::int32_t code) { return code == accelerateKey; }
bool isSwitchKey(std::int32_t code) { return code == switchKey; }

std::vector<BindingProblem> bindingProblems(const KeyBindings &bindings) {
    std::vector<BindingProblem> problems;
    for (const BindingProblemRule &rule : bindingProblemRules) {
        for (std::size_t i = 0; i < keyNameCount; ++i) {
            if (!usedByGearbox(keyNames[i])) continue;
            const std::int32_t code = codeOf(bindings, i);
            if (!rule.test(code)) continue;
            if (rule.kind != BindingProblem::Kind::SharedCode) {
                problems.push_back({rule.kind, i, keyNameCount, code});
                continue;
            }
            // Starting behind i gives each pair once, with the earlier key first: three keys on
            // one code, at 0, 1 and 2, give 0-1, 0-2 and 1-2.
            for (std::size_t j = i + 1; j < keyNameCount; ++j)
                if (usedByGearbox(keyNames[j]) && oneKeyToWindows(codeOf(bindings, j), code))
                    problems.push_back({rule.kind, i, j, code, codeOf(bindings, j)});
        }
    }
    return problems;
}

std::vector<BindingProblem> problemsMadeBy(const KeyBindings &before, const KeyBindings &after) {
    const std::vector<BindingProblem> old = bindingProblems(before);
    std::vector<BindingProblem> made;
    // Problems are equal only when their codes are too: a key moved from code 1 to code 2 makes a
    // new problem, while one that stays at 1 does not block a change elsewhere.
    for (const BindingProblem &problem : bindingProblems(after))
        if (ruleOf(problem.kind).refused && std::find(old.begin(), old.end(), problem) == old.end())
            made.push_back(problem);
    return made;
}

std::string lostKeyConsequence(std::size_t key) {
    return keyNames[key].role == KeyRole::Clutch
               ? "no gear can ever be selected, and the gearbox stays in first gear"
               : std::string(keyNames[key].words) + " can never be selected";
}

std::string sharedCodeConsequence(std::size_t earlier, std::size_t later) {
    // With two gears on one code the earlier is found first, so only the later is lost.
    if (keyNames[earlier].role != KeyRole::Clutch) return lostKeyConsequence(later);
    // A held clutch on the code selects that gear at once, and so beats every gear after it.
    std::string text = "holding the clutch alone selects " + std::string(keyNames[later].words);
    std::vector<std::string> after;
    for (std::size_t i = later + 1; i < keyNameCount; ++i)
        if (keyNames[i].role == KeyRole::Gear) after.emplace_back(keyNames[i].words);
    return after.empty() ? text : text + ", so " + joinedList(after) + " can never be selected";
}

std::string oneKeyClause(std::int32_t a, std::int32_t b) {
    if (a == b) return "";
    // Finds which of the two is the one-sided key, in whichever order they come: for Shift and
    // Left Shift it is Left Shift.
    const std::int32_t side = genericKeyOf(a) == b ? a : b;
    return "to Windows, " + virtualKeyName(genericKeyOf(side)) + " is down while " +
           virtualKeyName(side) + " is";
}

std::int32_t codeOfAsked(const BindingProblem &problem, std::size_t asked) {
    return asked == problem.other ? problem.otherCode : problem.code;
}

std::string problemReason(const BindingProblem &problem, std::size_t asked) {
    const BindingProblemRule &rule = ruleOf(problem.kind);
    switch (problem.kind) {
    case BindingProblem::Kind::NotAKey:
        return "it is " + buttonName(problem.code) + ", " + rule.reason;
    case BindingProblem::Kind::SharedCode: {
        // The sentence is about the asked key, so it names the partner, whichever of the two was
        // asked for.
        const KeyDefinition &other = keyNames[asked == problem.key ? problem.other : problem.key];
        const std::string why = oneKeyClause(problem.code, problem.otherCode);
        return "it is " + std::string(other.name) + rule.reason +
               (why.empty() ? "" : " (" + why + ")") + ": " +
               sharedCodeConsequence(problem.key, problem.other);
    }
    default: return "it is " + std::string(rule.reason);
    }
}

std::string problemCure(const BindingProblem &problem) {
    if (problem.kind != BindingProblem::Kind::NotAKey) return ruleOf(problem.kind).cure;
    // These codes go no higher than 6, so the number is also the digit to type: code 1 on
    // FirstGear gives "FirstGear=1".
    return "for the " + std::to_string(problem.code) + " key on the top row, give " +
           keyNames[problem.key].name + "=" + std::to_string(problem.code);
}
