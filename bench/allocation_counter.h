// Counts every heap allocation the benchmark program makes: malloc, calloc and
// realloc are replaced by counting wrappers, and operator new goes through
// malloc, so each allocation counts exactly once whichever way it is made.
#pragma once

#include <cstdint>

std::uint64_t heapAllocations();
