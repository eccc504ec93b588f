#include "tools/doctor/open_refusal.h"

#include "tools/failure/system_reason.h"

// No program's hold keeps a file from being read here.
std::string openRefusal(const std::filesystem::path &, int error) { return systemReason(error); }
