// Finding the player's key file when korvane-keys.exe is double-clicked: the
// plugin reads only "Korvaneconfig.ini", and Explorer hides the extension of
// a file saved as "Korvaneconfig.ini.txt", so near misses are worth naming;
// where the key file is gone, a copy that korvane-keys kept of it too.
#pragma once

#include <string>
#include <vector>

struct KeyFileSearch {
    std::vector<std::string> found;    // paths of files named Korvaneconfig.ini, in any case
    std::vector<std::string> misnamed; // paths of files whose name begins with "Korvaneconfig"
    std::vector<std::string> kept;     // copies korvane-keys kept, newest first in each folder
};

// Looks in each folder, skipping one already looked in.
KeyFileSearch searchKeyFiles(const std::vector<std::string> &folders);
