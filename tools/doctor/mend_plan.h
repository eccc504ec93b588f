// The commands that mend a key file, planned from the doctor's findings: at
// most one set, which mends every warning that a set can mend without making
// a binding that set refuses or a warning that was not there, and bind once
// for the rest. A misnamed file or one saved as UTF-16 gets no command: it
// must be renamed or saved again first.
#pragma once

#include "tools/doctor/findings.h"
#include "tools/doctor/key_file_facts.h"
#include "tools/key_file/key_file_edit.h"
#include "tools/key_file/tool_command.h"

#include <string>
#include <vector>

struct MendPlan {
    struct SetKey {
        std::size_t key;   // index into keyNames
        std::int32_t code; // what set makes of `text`
        std::string text;  // as the command writes it: "Shift", "1", "0x33"
    };
    std::vector<SetKey> set; // in key order; empty: no set command
    bool bind = false;
};

MendPlan planMending(const Findings &findings, const FileFacts &facts);

// The codes that the warnings of a line's mistake suggest (a key's name for
// its code, a hex code, a digit's key), each checked against what set
// refuses with the rest of the plan in force: where set would refuse it,
// the finding's detail says why (`refusedBy`), so that no sentence tells a
// player to write a code that set and the doctor then refuse.
void markRefusedAdvice(Findings &findings, const MendPlan &plan, const FileFacts &facts);

// The set command's NAME=KEY arguments.
std::vector<std::string> setArguments(const MendPlan &plan);

// The block that ends the report: a heading wrapped to `columns`, and each
// command on a line of its own, never wrapped, for `path` (as given), started
// as `command` says (a line that changes folder first, where it has one).
// Empty when the plan holds no command.
std::string mendBlock(const MendPlan &plan, const std::string &path, std::size_t columns,
                      const ToolCommand &command = {});
