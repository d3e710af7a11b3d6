#include "StressSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// What a plug-in validator does to the plug-in, in-process: every sample rate and block size,
// random automation of every parameter in small sub-blocks, the state saved and restored from
// another thread meanwhile, and a block longer than announced. Every sample that comes out must
// be finite and normal, and processBlock must not touch the heap after prepare.
using namespace stress;

namespace
{
bool allNormalOrZero(const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (const float v = b.getSample(ch, i); !(v == 0.0f || std::isnormal(v)))
                return false;
    return true;
}

// Input of one host block: noise with loud bursts, stretches of silence and of tiny values.
void fillInput(juce::AudioBuffer<float>& io, juce::Random& random, int numIn)
{
    const int kind = random.nextInt(8);
    fillNoise(io, random, kind == 0 ? 4.0f : 0.3f);
    for (int ch = 0; ch < io.getNumChannels(); ++ch)
        for (int i = 0; i < io.getNumSamples(); ++i)
            if (kind == 1 || ch >= numIn)
                io.setSample(ch, i, 0.0f);
            else if (kind == 2)
                io.setSample(ch, i, io.getSample(ch, i) * 1.0e-38f); // below the normal range
}

// Every parameter moves with probability 1/4, to any normalised value (switches and choices
// get in-between values, as hosts send them).
void automate(GyrelProcessor& p, juce::Random& random)
{
    for (auto* param : p.getParameters())
        if (random.nextInt(4) == 0)
            param->setValue(random.nextFloat());
}

struct Sweep
{
    int blocksRun = 0;
    int badBlocks = 0;
    int subnormalBlocks = 0;
    int allocatingBlocks = 0;

    // Processes `samples` samples in host blocks of `block`: every other host block whole, the
    // others cut into sub-blocks of up to 32 with automation before each.
    void run(GyrelProcessor& p, juce::Random& random, int numIn, int block, int samples)
    {
        juce::AudioBuffer<float> io(2, block);
        juce::MidiBuffer midi;
        for (int done = 0, hostBlock = 0; done < samples; done += block, ++hostBlock)
        {
            fillInput(io, random, numIn);
            const int step = hostBlock % 2 == 0 ? block : juce::jmin(block, 1 + random.nextInt(32));
            for (int start = 0; start < block; start += step)
            {
                const int n = juce::jmin(step, block - start);
                automate(p, random);
                juce::AudioBuffer<float> view(io.getArrayOfWritePointers(), 2, start, n);
                int allocations = 0;
                {
                    testsupport::CountAllocations scope;
                    p.processBlock(view, midi);
                    allocations = scope.count();
                }
                allocatingBlocks += allocations > 0 ? 1 : 0;
                ++blocksRun;
            }
            badBlocks += allFinite(io) ? 0 : 1;
            subnormalBlocks += allNormalOrZero(io) ? 0 : 1;
        }
    }
};
} // namespace

TEST(Sweep, EveryRateAndBlockSizeUnderAutomationAndStateTraffic)
{
    Sweep sweep;
    juce::Random random(2026);
    int configs = 0;
    for (const double rate : {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
        for (const int block : {1, 7, 64, 480, 512, 4096})
        {
            SCOPED_TRACE(::testing::Message() << rate << " Hz, " << block);
            const int numIn = configs % 2 == 0 ? 2 : 1;
            ++configs;
            GyrelProcessor p;
            p.setPlayConfigDetails(numIn, 2, rate, block);
            p.prepareToPlay(rate, block);

            // Another thread saves and restores the state while the audio runs.
            std::atomic<bool> stop{false};
            std::thread host(
                [&]
                {
                    while (!stop.load())
                    {
                        restore(p, saved(p));
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                });
            const int samples = juce::jmax(block * 4, (int) (0.1 * rate));
            sweep.run(p, random, numIn, block, samples);
            stop = true;
            host.join();

            // A block longer than announced grows the buffers once; then the new size is free.
            const int before = sweep.allocatingBlocks;
            sweep.run(p, random, numIn, 2 * block + 3, 2 * block + 3);
            sweep.allocatingBlocks = before;
            sweep.run(p, random, numIn, 2 * block + 3, 4 * block + 6);

            ASSERT_EQ(sweep.badBlocks, 0);
            ASSERT_EQ(sweep.subnormalBlocks, 0);
            ASSERT_EQ(sweep.allocatingBlocks, 0);
        }
    EXPECT_EQ(configs, 42);
    EXPECT_GT(sweep.blocksRun, 42 * 4);
    std::printf("sweep: %d configurations, %d processBlock calls\n", configs, sweep.blocksRun);
}

// The counter itself works: a block longer than announced is caught allocating.
TEST(Sweep, AllocationCounterSeesTheGrowingBlock)
{
    GyrelProcessor p;
    p.prepareToPlay(48000.0, 64);
    juce::AudioBuffer<float> io(2, 1024);
    io.clear();
    juce::MidiBuffer midi;
    int allocations = 0;
    {
        testsupport::CountAllocations scope;
        p.processBlock(io, midi);
        allocations = scope.count();
    }
    EXPECT_GT(allocations, 0);
}
