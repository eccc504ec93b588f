// A subtitle as the player reads it, for the views that quote one.
#pragma once

#include <string>

// `raw` without the game's colour markers (~g~ and the like); null: "".
std::string shownSubtitle(const char *raw);
