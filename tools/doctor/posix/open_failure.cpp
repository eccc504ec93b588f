#include "tools/doctor/open_failure.h"

// No program's hold keeps a file from being read here.
Failure openFailure(const std::filesystem::path &, int error) { return systemFailure(error); }
