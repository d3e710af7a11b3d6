#pragma once

// Counts the heap allocations made on the thread that armed the counter, so a test can show
// that the audio path allocates nothing after prepare. AllocationCounter.cpp replaces the
// global operator new and delete; every test program that uses this links it.

namespace testsupport
{
class CountAllocations
{
public:
    CountAllocations() noexcept; // starts at 0, on this thread only
    ~CountAllocations();
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;

    [[nodiscard]] int count() const noexcept;
};
} // namespace testsupport
