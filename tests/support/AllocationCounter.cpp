/*
 * Replaces the global new and delete operators with versions built on malloc and free, so that
 * each replaced new passes through one of two helpers that can count it. A CountAllocations object
 * zeroes the count and arms its own thread, and its destructor disarms it. Direct calls to malloc
 * are not counted.
 */
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
// One number for the whole program: a second counter, nested or on another thread, would reset it,
// so use one at a time.
std::atomic<int> allocations{0};

void* allocate(std::size_t size)
{
    // Counted before the memory is requested, so a failed attempt counts too.
    if (counting)
        allocations.fetch_add(1);
    // malloc(0) may return null, which would pass for a failure here, while new must return a
    // non-null pointer even for size 0.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// For types aligned beyond what malloc promises; aligned_alloc wants a multiple of the alignment.
void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    if (counting)
        allocations.fetch_add(1);
    const auto a = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment: with a = 64, size 100 gives 163 / 64 * 64 = 128.
    // Size 0 rounds to 0, so one whole alignment is added.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a + (size == 0 ? a : 0)))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace testsupport
{
CountAllocations::CountAllocations() noexcept
{
    allocations = 0;
    counting = true;
}

CountAllocations::~CountAllocations() { counting = false; }

int CountAllocations::count() const noexcept { return allocations.load(); }
} // namespace testsupport

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
// Memory from aligned_alloc is released by free as well, so the alignment is not needed here.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
// The nothrow forms too: left to the sanitizer's runtime, memory from them would come back through
// the free() above, which ASan reports as a mismatch.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The helper reports failure by throwing; an exception leaving this noexcept function would
    // end the program.
    try
    {
        return allocate(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAligned(size, a);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t& tag) noexcept
{
    return operator new(size, a, tag);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
