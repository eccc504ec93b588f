#include "tools/doctor/binding_warnings.h"

#include "tools/key_file/binding_problems.h"
#include "tools/key_file/virtual_keys.h"

#include <cstddef>
#include <vector>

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
        // A mouse button or Ctrl+Break is said with the line that sets it (line_warnings).
        if (problem.kind == BindingProblem::Kind::NotAKey) continue;
        const Mistake mistake = bindingMistake(problem.kind);
        const bool shared = problem.kind == BindingProblem::Kind::SharedCode;
        // A third key on a shared code is said against the first.
        const std::size_t key = shared ? problem.other : problem.key;
        if (shared) {
            const Finding &finding = findingFor(findings, mistake);
            if (finding.keys[key].concerned) continue;
        }
        KeyDetail &detail = noteMistake(findings, mistake, 0, key);
        detail.value = problem.code;
        if (shared) {
            detail.other = problem.key;
            detail.value = problem.otherCode;
            detail.otherValue = problem.code;
        }
    }
}
