// Layout of the doctor's output for people: no line wider than a terminal's
// 100 columns, and runs of line numbers written short ("1, 3-23").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::size_t outputWidth = 100;

// `text` after `first` as lines of at most `width` columns, broken at spaces;
// lines after the first begin with `indent`. A word too long for a line of
// its own is cut. Each line ends with "\n".
std::string wrapped(const std::string &first, const std::string &text, const std::string &indent,
                    std::size_t width = outputWidth);

// Ascending line numbers as "1, 3-23, 30".
std::string lineRanges(const std::vector<std::uint64_t> &lines);
