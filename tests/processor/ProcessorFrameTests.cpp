#include "processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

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

TEST(ProcessorFrame, PrepareSizesBuffersAndPrimesSmoothers)
{
    GyrelProcessor p;
    proctest::setPlain(p, "output", -6.0f);
    p.apvts.getParameter("mix")->setValueNotifyingHost(0.5f);
    p.apvts.getParameter("compare")->setValueNotifyingHost(1.0f);

    p.prepareToPlay(48000.0, 256);
    EXPECT_EQ(p.dryBuffer.getNumChannels(), 2);
    EXPECT_EQ(p.dryBuffer.getNumSamples(), 256);
    EXPECT_EQ(p.wetBuffer.getNumSamples(), 256);
    EXPECT_DOUBLE_EQ(p.sampleRate, 48000.0);

    // No fade on the first block: the smoothers already sit on the parameters.
    EXPECT_FALSE(p.outputGain.isSmoothing());
    EXPECT_NEAR(p.outputGain.getCurrentValue(), std::pow(10.0f, -0.3f), 1e-6);
    EXPECT_FLOAT_EQ(p.wetMix.getCurrentValue(), 0.5f);
    EXPECT_FLOAT_EQ(p.compareMix.getCurrentValue(), 1.0f);
    EXPECT_FLOAT_EQ(p.matchGain.getCurrentValue(), 1.0f);
    EXPECT_DOUBLE_EQ(p.powerCoef, std::exp(-1.0 / 96000.0));

    // The same size again keeps the allocation; a larger one enlarges it.
    const float* before = p.dryBuffer.getReadPointer(0);
    p.prepareToPlay(48000.0, 256);
    EXPECT_EQ(p.dryBuffer.getReadPointer(0), before);
    p.prepareToPlay(96000.0, 1024);
    EXPECT_EQ(p.dryBuffer.getNumSamples(), 1024);
    EXPECT_EQ(p.wetBuffer.getNumSamples(), 1024);
    EXPECT_EQ(p.wetBuffer.getNumChannels(), 2);
    EXPECT_DOUBLE_EQ(p.sampleRate, 96000.0);

    // Ramp lengths follow the rate: 30 ms of output ramp at 96 kHz.
    p.outputGain.setTargetValue(1.0f);
    p.outputGain.skip(2879);
    EXPECT_TRUE(p.outputGain.isSmoothing());
    p.outputGain.skip(1);
    EXPECT_FALSE(p.outputGain.isSmoothing());
}
