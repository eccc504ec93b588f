// Fuzz target: arbitrary bytes as a drive scenario. The parser must never
// crash or hang, and what it returns must hold together: an accepted scenario
// has no frame line that stands for zero frames, a rejected one has a message
// that names its line ("LINE: what is wrong").
#include "sim/scenario.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void fail(const char *what, const std::string &error) {
    std::fprintf(stderr, "scenario parser: %s (error text '%s')\n", what, error.c_str());
    std::abort();
}

bool namesALine(const std::string &error) {
    const std::size_t colon = error.find(": ");
    if (colon == std::string::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i)
        if (error[i] < '0' || error[i] > '9') return false;
    return error.size() > colon + 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const ScenarioText parsed = parseScenario(text);
    const std::string &problem = parsed.problem;
    if (!parsed.malformed) {
        for (const FrameLine &line : parsed.scenario.lines)
            if (line.repeat == 0) fail("accepted a line of zero frames", problem);
        if (parsed.scenario.lines.size() > size / 5)
            fail("more frame lines than the text can hold", problem);
    } else if (!namesALine(problem)) {
        fail("rejected the scenario without naming a line", problem);
    }
    return 0;
}
