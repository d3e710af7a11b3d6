#include "processor/GyrelProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts heap allocations made on the thread that armed the counter.
namespace
{
thread_local bool counting = false;
std::atomic<int> allocations { 0 };

void* allocate(std::size_t size)
{
    if (counting)
        allocations.fetch_add(1);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

struct CountAllocations
{
    CountAllocations()
    {
        allocations = 0;
        counting = true;
    }
    ~CountAllocations() { counting = false; }
};
} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(Realtime, ProcessBlockDoesNotAllocateAfterPrepare)
{
    GyrelProcessor p;
    for (auto [id, v] : std::initializer_list<std::pair<const char*, float>> {
             { "level_p2", 0.0f }, { "level_direct", -6.0f }, { "p1_distance", 50.0f }, { "p1_predelay", 20.0f },
             { "p2_path", 3.0f }, { "p1_trigger", 3.0f }, { "dyn_place", 3.0f }, { "gain_match", 1.0f } })
    {
        auto* rp = p.apvts.getParameter(id);
        rp->setValueNotifyingHost(rp->convertTo0to1(v));
    }
    p.prepareToPlay(48000.0, 512);

    juce::AudioBuffer<float> io(2, 512);
    juce::MidiBuffer midi;
    int counted = 0;
    for (int block = 0; block < 50; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                io.setSample(ch, i, std::sin(0.01f * (float) (i + block * 512)) * (block % 5 == 0 ? 0.9f : 0.1f));
        const int n = block % 3 == 0 ? 512 : 100 + block; // hosts may send shorter blocks
        juce::AudioBuffer<float> view(io.getArrayOfWritePointers(), 2, n);
        CountAllocations scope;
        p.processBlock(view, midi);
        counted += allocations.load();
    }
    EXPECT_EQ(counted, 0);

    // The counter itself works: a block longer than prepared must grow the buffers.
    juce::AudioBuffer<float> longer(2, 2048);
    longer.clear();
    {
        CountAllocations scope;
        p.processBlock(longer, midi);
        EXPECT_GT(allocations.load(), 0);
    }
}
