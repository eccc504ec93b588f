// The fields of a scenario's frame line, in one table: the parser applies
// them, the help prints them and the errors quote their form and example, so
// none of the three can tell a different story.
#pragma once

#include "sim/scenario.h"

#include <cstddef>
#include <string>

// Why a value was refused, where there is more to say than the field's form.
struct ValueProblem {
    std::string what;    // such as "key code 300 is not a key's"
    std::string note;    // said after the value: "Shift is 16"
    std::string example; // the value mended, shown in place of the field's own example
};

struct ScenarioField {
    const char *name;
    const char *placeholder; // in the help's "name=PLACEHOLDER"
    const char *meaning;     // what the world answers from it
    const char *form;        // the values it takes, quoted by a bad value's error
    const char *fallback;    // its value where no line set it
    const char *example;     // one or more name=value, separated by two spaces
    bool list;               // codes separated by commas
    // Sets the field on the line from its value text. False when the value is
    // not of the field's form; `problem` then says why when there is more to
    // say than the form.
    bool (*apply)(const std::string &value, FrameLine &line, ValueProblem &problem);
};

extern const ScenarioField scenarioFields[];
extern const std::size_t scenarioFieldCount;

// The field named `name`, or null.
const ScenarioField *findScenarioField(const std::string &name);
