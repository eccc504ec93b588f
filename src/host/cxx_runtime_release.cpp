// The Windows plugin carries its own copy of the C++ runtime, which sets aside
// an emergency pool for exceptions when the module loads and never frees it:
// each unload and reload of the plugin would leave one pool behind (some 70
// KiB). Registered among the module's statics, the release runs at unload.
// Only where the runtime is the module's own: freeing a shared runtime's pool
// would take it from every other module of the process.
#include <cstdlib> // first: it tells which runtime this is (__GLIBCXX__)

#if defined(KORVANE_OWN_CXX_RUNTIME) && defined(__GLIBCXX__)

namespace __gnu_cxx {
void __freeres(); // the runtime's own release of what it keeps for the process
} // namespace __gnu_cxx

namespace {

void releaseCxxRuntime() { __gnu_cxx::__freeres(); }

[[maybe_unused]] const int releaseRegistered = std::atexit(releaseCxxRuntime);

} // namespace
#endif
