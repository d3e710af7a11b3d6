#include "host/PluginHost.h"
#include "support/LargestStep.h"

#include "render/Transport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

using host::Format;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Sines at 220 Hz (left, or mono) and 330 Hz (right): smooth enough that a cut stands out.
juce::AudioBuffer<float> sines(int channels, int samples)
{
    juce::AudioBuffer<float> b(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample(
                ch, i,
                0.5f * (float) std::sin(2.0 * juce::MathConstants<double>::pi * (ch == 0 ? 220.0 : 330.0) * i / kRate));
    return b;
}

using Settings = std::vector<std::pair<const char*, const char*>>;

// The input through the plug-in as the host loads it (a VST3 with a mono input when `mono`), its
// transport playing at 120 bpm, the host's bypass on for the blocks bypassed(b) names.
juce::AudioBuffer<float> play(Format format, const juce::AudioBuffer<float>& input, const Settings& settings,
                              const std::function<bool(int)>& bypassed)
{
    juce::String error;
    auto plugin = host::load(format, kRate, kBlock, error);
    if (plugin == nullptr)
    {
        ADD_FAILURE() << error;
        return {};
    }
    if (input.getNumChannels() == 1)
    {
        auto layout = plugin->getBusesLayout();
        layout.inputBuses.getReference(0) = juce::AudioChannelSet::mono();
        EXPECT_TRUE(plugin->setBusesLayout(layout));
    }
    for (const auto& [id, text] : settings)
    {
        EXPECT_NE(host::parameter(*plugin, id), nullptr) << id;
        host::setFromText(*plugin, id, text);
    }
    auto* bypass = plugin->getBypassParameter();
    if (bypass == nullptr)
    {
        ADD_FAILURE() << "the host finds no bypass parameter";
        return {};
    }
    Transport transport(kRate, 120.0, true, 0.0);
    plugin->setPlayHead(&transport);
    plugin->prepareToPlay(kRate, kBlock);
    int block = 0;
    bypass->setValueNotifyingHost(bypassed(0) ? 1.0f : 0.0f);
    auto out = host::render(*plugin, input, kBlock,
                            [&](int n)
                            {
                                transport.advance(n);
                                bypass->setValueNotifyingHost(bypassed(++block) ? 1.0f : 0.0f);
                            });
    plugin->releaseResources();
    plugin->setPlayHead(nullptr);
    return out;
}

class HostBypass : public ::testing::TestWithParam<Format>
{
};
} // namespace

// The host's bypass plays the input as the plug-in's dry path carries it (JUCE's LV2 ports are
// fixed at two inputs, so only the VST3 takes a mono one: it comes out on both sides), and
// switching it either way does not click.
TEST_P(HostBypass, SwitchesToTheDryInputWithoutAClick)
{
    const auto input = sines(GetParam() == Format::vst3 ? 1 : 2, 90 * kBlock);
    const auto played = play(GetParam(), input, {}, [](int) { return false; });
    const auto out = play(GetParam(), input, {}, [](int b) { return (b >= 20 && b < 50) || b == 70; });
    ASSERT_EQ(out.getNumSamples(), input.getNumSamples());
    ASSERT_EQ(played.getNumSamples(), input.getNumSamples());

    float fromDry = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 25 * kBlock; i < 50 * kBlock; ++i)
            fromDry = juce::jmax(fromDry, std::abs(out.getSample(ch, i)
                                                   - input.getSample(juce::jmin(ch, input.getNumChannels() - 1), i)));
    EXPECT_LE(fromDry, 1e-6f);

    const float own = juce::jmax(testsupport::largestStep(played), testsupport::largestStep(input));
    EXPECT_LE(testsupport::largestStep(out), 1.25f * own) << "the signal's own largest step is " << own;
}

// SYNC keeps following the song while bypassed: after the switch back (and its fade) the output
// is sample for sample what it would have been without the bypass, pre-delay line included.
TEST_P(HostBypass, MotionKeepsItsPlaceAcrossABypass)
{
    const auto input = sines(2, 100 * kBlock);
    const Settings settings{{"p1_div", "1/4"}, {"p1_predelay", "30"}, {"level_p2", "0"}, {"p2_div", "1/8"}};
    const auto played = play(GetParam(), input, settings, [](int) { return false; });
    const auto out = play(GetParam(), input, settings, [](int b) { return b >= 20 && b < 60; });
    ASSERT_EQ(out.getNumSamples(), input.getNumSamples());
    ASSERT_EQ(played.getNumSamples(), input.getNumSamples());
    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 60 * kBlock + (int) (0.02 * kRate); i < out.getNumSamples(); ++i)
            worst = juce::jmax(worst, std::abs(out.getSample(ch, i) - played.getSample(ch, i)));
    EXPECT_LE(worst, 1e-5f);
    EXPECT_GT(played.getMagnitude(0, 60 * kBlock, 40 * kBlock), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Formats, HostBypass, ::testing::Values(Format::vst3, Format::lv2),
                         [](const auto& info) { return std::string(host::formatName(info.param)); });
