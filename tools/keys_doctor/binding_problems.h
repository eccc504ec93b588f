// Bindings the gearbox cannot use as meant, as facts rather than words: a
// key the plugin reads whatever the key file says (W, the Right arrow), a
// mouse button or Ctrl+Break where a key was meant, one code on two of the
// clutch and the gears. The doctor warns of them; set and bind refuse to
// make them.
#pragma once

#include "config/key_bindings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct BindingProblem {
    enum class Kind : std::uint8_t {
        GameKey,    // the accelerate key or the key that switches the gearbox
        NotAKey,    // codes 1 to 6: the mouse buttons and Ctrl+Break
        SharedCode, // `key` and `other` hold the same code
    };
    Kind kind;
    std::size_t key;                  // index into keyNames
    std::size_t other = keyNameCount; // SharedCode: the later of the two in table order
    std::int32_t code = 0;
};

inline bool operator==(const BindingProblem &a, const BindingProblem &b) {
    return a.kind == b.kind && a.key == b.key && a.other == b.other && a.code == b.code;
}

// Every problem of the clutch and the gear keys, in table order.
std::vector<BindingProblem> bindingProblems(const KeyBindings &bindings);

// The problems of `after` that `before` has not: those a change would make.
std::vector<BindingProblem> problemsMadeBy(const KeyBindings &before, const KeyBindings &after);

// Why the code cannot serve key `asked` (one of the problem's keys), as a
// clause: "it is the game's accelerate key, which the plugin reads too, ...".
std::string problemReason(const BindingProblem &problem, std::size_t asked);
