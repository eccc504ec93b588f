// Reading one line of the trace, for the views built from it (the summary and
// the plot): its words, the world's answer, a subtitle as the player reads it.
#pragma once

#include <string>
#include <vector>

// The line's words, split at spaces.
std::vector<std::string> traceWords(const std::string &line);

// The answer after " -> ", or empty.
std::string traceAnswer(const std::string &line);

// The quoted text of a line such as `addSubtitleText "Gear: 1"` as the player
// reads it, quotes kept: the game's colour markers (~g~ and the like) are not
// shown.
std::string shownSubtitle(const std::string &line);
