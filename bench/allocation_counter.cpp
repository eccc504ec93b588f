/*
 * Puts one shared counter behind the program's C allocation functions and its new and delete
 * operators. The malloc, calloc and realloc wrappers add one and pass the request to glibc, while
 * the operators reach the counter through std::malloc instead of adding to it themselves. The
 * total is not reset, so a caller reads it before and after the work and subtracts.
 */
#include "bench/allocation_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// glibc's own allocator under its exported internal names: the wrappers
// below count, then hand the work to it. The names are glibc's, reserved or
// not, and the standard declarations name their parameters differently.
// NOLINTBEGIN(bugprone-reserved-identifier, readability-inconsistent-declaration-parameter-name)
extern "C" void *__libc_malloc(std::size_t size);
extern "C" void *__libc_calloc(std::size_t count, std::size_t size);
extern "C" void *__libc_realloc(void *block, std::size_t size);
extern "C" void __libc_free(void *block);

namespace {

// Constant-initialised, so allocations made before main count too. Relaxed order is enough because
// the number guards no other data.
std::atomic<std::uint64_t> allocations{0};

void *allocateOrThrow(std::size_t size) {
    // A zero-byte new must still give a non-null pointer, while malloc(0) may return null, so the
    // request becomes one byte.
    if (void *block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

} // namespace

std::uint64_t heapAllocations() { return allocations.load(std::memory_order_relaxed); }

extern "C" void *malloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void *calloc(std::size_t count, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
extern "C" void *realloc(void *block, std::size_t size) {
    // Adds one even when the block is resized in place or the call fails.
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
extern "C" void free(void *block) { __libc_free(block); }
// NOLINTEND(bugprone-reserved-identifier, readability-inconsistent-declaration-parameter-name)

void *operator new(std::size_t size) { return allocateOrThrow(size); }
void *operator new[](std::size_t size) { return allocateOrThrow(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void *block) noexcept { std::free(block); }
void operator delete[](void *block) noexcept { std::free(block); }
void operator delete(void *block, std::size_t) noexcept { std::free(block); }
void operator delete[](void *block, std::size_t) noexcept { std::free(block); }
void operator delete(void *block, const std::nothrow_t &) noexcept { std::free(block); }
void operator delete[](void *block, const std::nothrow_t &) noexcept { std::free(block); }
