#include "tools/doctor/findings.h"

Finding &findingFor(Findings &findings, Mistake mistake) {
    for (Finding &finding : findings)
        if (finding.mistake == mistake) return finding;
    findings.push_back({mistake, {}, {}, 0, {}});
    return findings.back();
}

KeyDetail &noteMistake(Findings &findings, Mistake mistake, std::uint64_t line, std::size_t key) {
    Finding &finding = findingFor(findings, mistake);
    if (line != 0) addLine(finding.lines, line);
    KeyDetail &detail = finding.keys[key];
    detail.concerned = true;
    return detail;
}
