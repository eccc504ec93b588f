// What a check says about a program's output: where it differs from the
// expected bytes, and the line of it that explains a failure.
#pragma once

#include <string>

// Empty when `actual` is byte for byte `expected`; else the first line where
// they differ, both sides shown.
std::string describeDifference(const std::string &expected, const std::string &actual);

// The first line of `text` that begins with `prefix` (any non-empty line when
// `prefix` is empty), escaped and shortened for a one-line report; empty when
// there is none.
std::string firstLine(const std::string &text, const std::string &prefix = "");
