// How the doctor says each finding: one paragraph, unwrapped, that names the
// lines and keys, the cure, and, where set or bind can make the cure, the
// command that does.
#pragma once

#include "tools/keys_doctor/findings.h"

#include <string>

// `shellPath`: the key file's path as the player's shell takes it, for the
// commands that mend the file.
std::string findingText(const Finding &finding, const std::string &shellPath);
