#include "processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using juce::AudioChannelSet;

TEST(ProcessorFrame, HostQueries)
{
    GyrelProcessor p;
    EXPECT_EQ(p.getName(), "TALVO Gyrel");
    EXPECT_DOUBLE_EQ(p.getTailLengthSeconds(), 0.3);
    EXPECT_FALSE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_FALSE(p.isMidiEffect());
    EXPECT_TRUE(p.hasEditor());
    EXPECT_EQ(p.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(p.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(p.getTotalNumInputChannels(), 2);
    EXPECT_EQ(p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ(p.inputDb.load(), -100.0f);
    EXPECT_EQ(p.hostBpm.load(), 120.0f);
}

TEST(ProcessorFrame, BusLayouts)
{
    GyrelProcessor p;
    struct Case
    {
        AudioChannelSet in, out;
        bool ok;
    };
    const Case cases[] = {
        {AudioChannelSet::mono(), AudioChannelSet::stereo(), true},
        {AudioChannelSet::stereo(), AudioChannelSet::stereo(), true},
        {AudioChannelSet::stereo(), AudioChannelSet::mono(), false},
        {AudioChannelSet::mono(), AudioChannelSet::mono(), false},
        {AudioChannelSet::create5point1(), AudioChannelSet::stereo(), false},
        {AudioChannelSet::stereo(), AudioChannelSet::create5point1(), false},
        {AudioChannelSet::disabled(), AudioChannelSet::stereo(), false},
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(p.checkBusesLayoutSupported(layout), c.ok)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
    // Through the framework's own negotiation, as a host does it.
    EXPECT_TRUE(p.setChannelLayoutOfBus(true, 0, AudioChannelSet::mono()));
    EXPECT_EQ(p.getTotalNumInputChannels(), 1);
    EXPECT_FALSE(p.setChannelLayoutOfBus(false, 0, AudioChannelSet::mono()));
    EXPECT_EQ(p.getTotalNumOutputChannels(), 2);
}

// Prepare puts the output stage's smoothers on the parameters, so the first block plays at them
// without a fade; its ramps are as long in time at any rate, and any block size plays.
TEST(ProcessorFrame, PrepareStartsTheOutputStageOnTheParameters)
{
    GyrelProcessor p;
    proctest::setPlain(p, "output", -6.0f);
    p.apvts.getParameter("compare")->setValueNotifyingHost(1.0f); // the output is the input times the output gain
    juce::MidiBuffer midi;
    const auto sine = [](int n, int offset)
    {
        juce::AudioBuffer<float> b(2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                b.setSample(ch, i, 0.3f * std::sin(0.013f * (float) (i + offset) * (float) (ch + 2)) + 0.5f); // never 0
        return b;
    };
    // The output gain each sample of the block got.
    const auto gains = [&](int n, int offset)
    {
        const auto in = sine(n, offset);
        auto io = in;
        p.processBlock(io, midi);
        std::vector<float> g;
        for (int i = 0; i < n; ++i)
            g.push_back(io.getSample(0, i) / in.getSample(0, i));
        return g;
    };

    const float minus6 = std::pow(10.0f, -0.3f);
    for (const auto [rate, block] : {std::pair{48000.0, 256}, std::pair{48000.0, 256}, std::pair{96000.0, 1024}})
    {
        SCOPED_TRACE(testing::Message() << rate << " Hz, " << block);
        proctest::setPlain(p, "output", -6.0f);
        p.prepareToPlay(rate, block);
        for (const float g : gains(block, 0))
            ASSERT_NEAR(g, minus6, 1e-5f);
    }

    // 30 ms of output ramp at 96 kHz: 2880 samples.
    proctest::setPlain(p, "output", 0.0f);
    std::vector<float> ramp;
    for (int b = 0; b < 3; ++b)
    {
        const auto g = gains(1024, b * 1024);
        ramp.insert(ramp.end(), g.begin(), g.end());
    }
    EXPECT_LT(ramp[2878], 0.9999f);
    EXPECT_NEAR(ramp[2879], 1.0f, 1e-6f);
    EXPECT_NEAR(ramp[3000], 1.0f, 1e-6f);
    EXPECT_GT(ramp[0], minus6);
}
