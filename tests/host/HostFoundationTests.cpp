#include "host/PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>

using host::Format;

namespace
{
class RealHost : public ::testing::TestWithParam<Format>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> plugin;

    void SetUp() override
    {
        juce::String error;
        plugin = host::load(GetParam(), 48000.0, 512, error);
        ASSERT_NE(plugin, nullptr) << error;
    }

    juce::AudioProcessorParameter* byName(const juce::String& name)
    {
        for (auto* p : plugin->getParameters())
            if (p->getName(100) == name)
                return p;
        return nullptr;
    }
};

juce::AudioBuffer<float> sineBurst(int channels, int samples)
{
    juce::AudioBuffer<float> b(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample(ch, i, 0.25f * std::sin(0.05f * (float) i * (float) (ch + 1)));
    return b;
}
} // namespace

TEST_P(RealHost, NameAndBusLayout)
{
    EXPECT_EQ(plugin->getName(), "TALVO Gyrel");
    EXPECT_EQ(plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ(plugin->getTotalNumOutputChannels(), 2);
    EXPECT_FALSE(plugin->acceptsMidi());
    EXPECT_FALSE(plugin->producesMidi());

    auto monoIn = plugin->getBusesLayout();
    monoIn.inputBuses.getReference(0) = juce::AudioChannelSet::mono();
    EXPECT_TRUE(plugin->setBusesLayout(monoIn));
    EXPECT_EQ(plugin->getTotalNumInputChannels(), 1);

    auto monoOut = plugin->getBusesLayout();
    monoOut.outputBuses.getReference(0) = juce::AudioChannelSet::mono();
    EXPECT_FALSE(plugin->setBusesLayout(monoOut));
    EXPECT_EQ(plugin->getTotalNumOutputChannels(), 2);
}

TEST_P(RealHost, AllParametersWithTheirNames)
{
    // Hosts may add parameters of their own (program, bypass); ours come first, in order.
    const auto& params = plugin->getParameters();
    ASSERT_GE(params.size(), 48);
    const char* expected[] = {
        "Panner 1 Motion", "Panner 1 Path", "Panner 1 Shape", "Panner 1 Reverse", "Panner 1 Sync Rate",
        "Panner 1 Rate", "Panner 1 Offset", "Panner 1 Width", "Panner 1 Depth", "Panner 1 Position",
        "Panner 1 Front/Back", "Panner 1 Distance", "Panner 1 Pre-Delay", "Panner 1 Mod Delay", "Panner 1 Trigger",
        "Panner 1 Sensitivity", "Panner 1 Trigger HP",
    };
    for (int i = 0; i < 17; ++i)
    {
        EXPECT_EQ(params[i]->getName(100), expected[i]);
        EXPECT_EQ(params[17 + i]->getName(100), juce::String(expected[i]).replace("Panner 1", "Panner 2"));
    }
    const char* globals[] = { "Link Panners", "Dynamics On", "Drive", "Comp/Dirt", "Dynamics HP", "Dynamics LP",
                              "Input", "Panner 1 Level", "Panner 2 Level", "Direct Level", "Mix", "Output",
                              "Gain Match", "Compare (Dry)" };
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(params[34 + i]->getName(100), globals[i]);

    // The defaults as the host reads them.
    EXPECT_EQ(byName("Panner 1 Sync Rate")->getCurrentValueAsText(), "1 bar");
    EXPECT_EQ(byName("Panner 2 Sync Rate")->getCurrentValueAsText(), "2 bars");
    EXPECT_EQ(byName("Panner 2 Path")->getCurrentValueAsText(), "Gyrel");
    EXPECT_EQ(byName("Panner 2 Level")->getCurrentValueAsText(), "Off");
    EXPECT_EQ(byName("Comp/Dirt")->getCurrentValueAsText(), "Comp 40");
}

TEST_P(RealHost, ValueTextsAsTheHostShowsThem)
{
    struct Case
    {
        const char* name;
        float normalised;
        const char* text;
    };
    const Case cases[] = {
        { "Panner 1 Position", 0.0f, "L 100" },    { "Panner 1 Position", 0.5f, "Centre" },
        { "Panner 1 Position", 1.0f, "R 100" },    { "Panner 2 Front/Back", 0.25f, "Front 50" },
        { "Panner 1 Level", 0.0f, "Off" },         { "Panner 1 Level", 1.0f, "+6.0 dB" },
        { "Input", 1.0f, "+12.0 dB" },             { "Output", 0.0f, "-24.0 dB" },
        { "Dynamics HP", 0.0f, "Off" },            { "Dynamics LP", 1.0f, "Off" },
        { "Panner 1 Trigger HP", 1.0f, "5.00 kHz" }, { "Panner 1 Rate", 1.0f, "8.0 Hz" },
        { "Panner 1 Offset", 0.25f, "90\xc2\xb0" }, { "Comp/Dirt", 1.0f, "Dirt 100" },
        { "Mix", 0.5f, "50%" },                    { "Panner 1 Mod Delay", 1.0f, "20 ms" },
        { "Panner 1 Sync Rate", 1.0f, "8 bars" },  { "Panner 1 Trigger", 0.5f, "A/B" },
        { "Dynamics On", 1.0f, "Output" },
    };
    for (const auto& c : cases)
    {
        auto* p = byName(c.name);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->getText(c.normalised, 64), juce::String(juce::CharPointer_UTF8(c.text))) << c.name;
    }
}

TEST_P(RealHost, AudioPasses)
{
    plugin->prepareToPlay(48000.0, 512);
    const auto input = sineBurst(2, 48000);
    const auto out = host::render(*plugin, input, 512);
    ASSERT_EQ(out.getNumChannels(), 2);
    double energy = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            const float v = out.getSample(ch, i);
            ASSERT_TRUE(std::isfinite(v));
            energy += (double) v * v;
        }
    EXPECT_GT(energy, 100.0);
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P(Formats, RealHost, ::testing::Values(Format::vst3, Format::lv2),
                         [](const auto& info) { return std::string(host::formatName(info.param)); });
