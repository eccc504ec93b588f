// Bindings the gearbox cannot use as meant, as facts rather than words, and
// the one table of them: for each kind its test, why set and bind refuse to
// make it, its cure and the doctor's sentence. W and the Right arrow are
// keys the plugin reads whatever the key file says. The doctor warns of them from
// this table; set and bind refuse from it.
#pragma once

#include "config/key_bindings.h"
#include "transmission/game_codes.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

struct BindingProblem {
    // In the order the doctor says them.
    enum class Kind : std::uint8_t {
        Unbound,       // 0: no key
        NotAKeyCode,   // outside the key codes: never pressed
        NotAKey,       // the mouse buttons and Ctrl+Break, codes a player means as digits
        AccelerateKey, // W, the game's accelerate key, which the plugin reads too
        SwitchKey,     // the Right arrow, the plugin's switch of the gearbox
        SharedCode,    // `key` and `other` are one key to Windows (oneKeyToWindows)
    };
    Kind kind;
    std::size_t key;                  // index into keyNames
    std::size_t other = keyNameCount; // SharedCode: the later of the two in table order
    std::int32_t code = 0;            // `key`'s
    std::int32_t otherCode = 0;       // SharedCode: `other`'s, the same or a side's twin
};

inline bool operator==(const BindingProblem &a, const BindingProblem &b) {
    return a.kind == b.kind && a.key == b.key && a.other == b.other && a.code == b.code &&
           a.otherCode == b.otherCode;
}

struct BindingProblemRule {
    BindingProblem::Kind kind;
    // Whether one key's code has the problem; SharedCode: whether two keys
    // can share the code at all (a code that names no key is said alone);
    // they share it when they are one key to Windows, such as Shift and Left
    // Shift.
    bool (*test)(std::int32_t code);
    bool refused;         // set and bind will not make it (unless --force)
    const char *reason;   // why, after "it is " (NotAKey: after "it is BUTTON, "; SharedCode:
                          // after "it is OTHER")
    const char *cure;     // what a player can do, as a clause ("" where it names the key)
    const char *sentence; // the doctor's, after "NAME is CODE" (NotAKey: after all its lines;
                          // SharedCode: "", as it says the two keys and what is lost)
};

bool isUnbound(std::int32_t code);
bool namesNoKey(std::int32_t code);
bool isMouseButtonOrBreak(std::int32_t code);
bool isAccelerateKey(std::int32_t code);
bool isSwitchKey(std::int32_t code);

inline constexpr BindingProblemRule bindingProblemRules[] = {
    {BindingProblem::Kind::Unbound, isUnbound, false, "no key", "choose a key for it", "unbound"},
    {BindingProblem::Kind::NotAKeyCode, namesNoKey, true, "not a key code, so never pressed",
     "choose a key for it", "never pressed"},
    {BindingProblem::Kind::NotAKey, isMouseButtonOrBreak, true, "not a key", "",
     "Key codes are Windows virtual-key codes, not the key's digit or another game's scan code"},
    {BindingProblem::Kind::AccelerateKey, isAccelerateKey, true,
     "the game's accelerate key, which the plugin reads too, whatever the key file says",
     "pick a key the game does not use", "the accelerate key: pick a key the game does not use"},
    {BindingProblem::Kind::SwitchKey, isSwitchKey, true,
     "the plugin's switch, which turns the gearbox off and on whatever the key file says",
     "pick another key", "the key that switches the gearbox off and on: pick another key"},
    {BindingProblem::Kind::SharedCode, isKeyCode, true, "'s key too",
     "pick another key for one of them", ""},
};

namespace binding_problem_checks {
constexpr bool inKindOrder() {
    for (std::size_t i = 0; i < std::size(bindingProblemRules); ++i)
        if (static_cast<std::size_t>(bindingProblemRules[i].kind) != i) return false;
    return true;
}
} // namespace binding_problem_checks
static_assert(std::size(bindingProblemRules) ==
                  static_cast<std::size_t>(BindingProblem::Kind::SharedCode) + 1,
              "one rule for each kind of binding problem");
static_assert(binding_problem_checks::inKindOrder(), "bindingProblemRules in the order of Kind");

inline const BindingProblemRule &ruleOf(BindingProblem::Kind kind) {
    return bindingProblemRules[static_cast<std::size_t>(kind)];
}

// Every problem of the clutch and the gear keys, by kind in the table's
// order, then in key order.
std::vector<BindingProblem> bindingProblems(const KeyBindings &bindings);

// The refused problems of `after` that `before` has not: those a change would
// make, which set and bind will not.
std::vector<BindingProblem> problemsMadeBy(const KeyBindings &before, const KeyBindings &after);

// Why the code cannot serve key `asked` (one of the problem's keys), as a
// clause: "it is the game's accelerate key, which the plugin reads too, ...".
std::string problemReason(const BindingProblem &problem, std::size_t asked);

// What a player can do about it: "pick a key the game does not use".
std::string problemCure(const BindingProblem &problem);

// What it means that `key` never works: "fourth gear can never be selected";
// for the clutch, that no gear can.
std::string lostKeyConsequence(std::size_t key);

// What it means that `earlier` and `later` (in table order) share a code:
// the gearbox takes the first key it finds down.
std::string sharedCodeConsequence(std::size_t earlier, std::size_t later);

// For two codes that are one key to Windows but not the same code, why: "to
// Windows, Shift is down while Left Shift is"; empty for the same code.
std::string oneKeyClause(std::int32_t a, std::int32_t b);

// A mouse button or Ctrl+Break as a sentence names it: "the left mouse
// button", but "Ctrl+Break" and "the X1 mouse button".
std::string buttonName(std::int32_t code);

// The code a problem gives key `asked` (one of its keys).
std::int32_t codeOfAsked(const BindingProblem &problem, std::size_t asked);
