/*
 * Plays blocks through a prepared processor and counts heap allocations around the calls an audio
 * thread makes, expecting none. Each test sets up the processor and fills its buffers outside the
 * counted scope, so only the calls inside it add to the total. Parameters and channel layout are
 * set before prepareToPlay, which gets the largest block size the zero-allocation loops use.
 */
#include "processor/ProcessorTestSupport.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

TEST(Realtime, ProcessBlockDoesNotAllocateAfterPrepare)
{
    GyrelProcessor p;
    // level_p2 and level_direct start at a gain of 0, so they are raised here to give those
    // signals a share in the counted blocks.
    for (auto [id, v] : std::initializer_list<std::pair<const char*, float>>{{"level_p2", 0.0f},
                                                                             {"level_direct", -6.0f},
                                                                             {"p1_distance", 50.0f},
                                                                             {"p1_predelay", 20.0f},
                                                                             {"p2_path", 3.0f},
                                                                             {"p1_trigger", 3.0f},
                                                                             {"dyn_place", 3.0f},
                                                                             {"gain_match", 1.0f}})
        proctest::setPlain(p, id, v);
    p.prepareToPlay(48000.0, 512);

    juce::AudioBuffer<float> io(2, 512);
    juce::MidiBuffer midi;
    int counted = 0;
    for (int block = 0; block < 50; ++block)
    {
        // Every fifth block is nine times louder than the others, so the level keeps jumping up
        // and down during the count.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                io.setSample(ch, i, std::sin(0.01f * (float) (i + block * 512)) * (block % 5 == 0 ? 0.9f : 0.1f));
        const int n = block % 3 == 0 ? 512 : 100 + block; // hosts may send shorter blocks
        // The view borrows io's channel pointers and copies no samples. Block 0 plays 512 samples,
        // block 1 plays 101 and block 49 plays 149.
        juce::AudioBuffer<float> view(io.getArrayOfWritePointers(), 2, n);
        testsupport::CountAllocations scope;
        p.processBlock(view, midi);
        counted += scope.count();
    }
    EXPECT_EQ(counted, 0);

    // The counter itself works: a block longer than prepared must grow the buffers.
    juce::AudioBuffer<float> longer(2, 2048);
    // A new AudioBuffer holds undefined samples until it is cleared.
    longer.clear();
    {
        testsupport::CountAllocations scope;
        p.processBlock(longer, midi);
        EXPECT_GT(scope.count(), 0);
    }
}

// The bypass switches back and forth, both ways a host bypasses, mono and stereo: no allocation.
TEST(Realtime, SwitchingBypassDoesNotAllocate)
{
    for (const int channels : {1, 2})
    {
        GyrelProcessor p;
        if (channels == 1)
        {
            ASSERT_TRUE(p.setChannelLayoutOfBus(true, 0, juce::AudioChannelSet::mono()));
        }
        proctest::setPlain(p, "dyn_place", 1.0f);
        p.prepareToPlay(48000.0, 512);
        auto* bypass = p.getBypassParameter();
        ASSERT_NE(bypass, nullptr);

        // Two channels even for mono input: processing is in place, so the buffer must also hold
        // the stereo output.
        juce::AudioBuffer<float> io(2, 512);
        juce::MidiBuffer midi;
        int counted = 0;
        for (int block = 0; block < 60; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    io.setSample(ch, i, 0.3f * std::sin(0.01f * (float) (i + block * 512)));
            testsupport::CountAllocations scope;
            // Inside the counted scope, so the parameter change must not allocate either. It is on
            // in blocks 10 to 19, 30 to 39 and 50 to 59. The bypassed callback runs in blocks 3,
            // 10, 17, 24 and so on, which gives all four combinations of parameter and callback.
            bypass->setValueNotifyingHost(block % 20 >= 10 ? 1.0f : 0.0f);
            if (block % 7 == 3)
                p.processBlockBypassed(io, midi);
            else
                p.processBlock(io, midi);
            counted += scope.count();
        }
        EXPECT_EQ(counted, 0) << channels << " input channel(s)";
    }
}
