// How the doctor says each finding: one paragraph, unwrapped, that names the
// lines and keys and the cure. The commands that make the cure come once,
// after every finding (mend_plan).
#pragma once

#include "tools/doctor/findings.h"

#include <string>

std::string findingText(const Finding &finding);
