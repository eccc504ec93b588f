#include "tools/doctor/binding_warnings.h"

#include "tools/key_file/binding_problems.h"
#include "tools/key_file/virtual_keys.h"

#include <cstddef>
#include <vector>

namespace {

// The doctor's mistake for each kind of binding problem; a mouse button or
// Ctrl+Break is said with the line that sets it (line_warnings).
Mistake mistakeOf(BindingProblem::Kind kind) {
    switch (kind) {
    case BindingProblem::Kind::Unbound: return Mistake::Unbound;
    case BindingProblem::Kind::NotAKeyCode: return Mistake::NotAKeyCode;
    case BindingProblem::Kind::NotAKey: return Mistake::MouseButtonCode;
    case BindingProblem::Kind::AccelerateKey: return Mistake::AccelerateKey;
    case BindingProblem::Kind::SwitchKey: return Mistake::SwitchKey;
    case BindingProblem::Kind::SharedCode: break;
    }
    return Mistake::SharedCode;
}

} // namespace

std::string keyCodeText(std::int32_t code) {
    return std::to_string(code) + " (" + virtualKeyName(code) + ")";
}

bool clutchAndGearsBound(const KeyBindings &bindings) {
    for (const BindingProblem &problem : bindingProblems(bindings))
        if (problem.kind == BindingProblem::Kind::Unbound) return false;
    return true;
}

void findBindingMistakes(Findings &findings, const FileFacts &facts) {
    // A file that names no key is said to be so once, not as five unbound keys.
    if (facts.empty) return void(findingFor(findings, Mistake::EmptyFile));
    if (!facts.anyKeyLine) return void(findingFor(findings, Mistake::NoKeyName));
    for (const BindingProblem &problem : bindingProblems(facts.bindings)) {
        if (problem.kind == BindingProblem::Kind::NotAKey) continue;
        const Mistake mistake = mistakeOf(problem.kind);
        // A third key on a shared code is said against the first.
        const std::size_t key =
            problem.kind == BindingProblem::Kind::SharedCode ? problem.other : problem.key;
        if (mistake == Mistake::SharedCode) {
            const Finding &finding = findingFor(findings, mistake);
            if (finding.keys[key].concerned) continue;
        }
        KeyDetail &detail = noteMistake(findings, mistake, 0, key);
        detail.value = problem.code;
        if (mistake == Mistake::SharedCode) {
            detail.other = problem.key;
            detail.value = problem.otherCode;
            detail.otherValue = problem.code;
        }
    }
}
