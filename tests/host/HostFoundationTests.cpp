/*
 * Checks the plug-in as a host sees it: name and buses, parameter names, order, defaults and
 * texts, and whether a tone comes through as finite audio. The parameterised tests run once for
 * VST3 and once for LV2, each on a newly loaded instance, and branch where the two formats differ.
 * They find parameters by displayed name; the separate VST3 text entry test finds them by id.
 */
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

    // A fatal failure here makes GoogleTest skip the test body, so the tests can use the plugin
    // pointer without checking it again.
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

// Each channel advances by 0.05 * (ch + 1) radians a sample: at 48 kHz about 382 Hz on the left
// and 764 Hz on the right, peaking at 0.25.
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

    // LV2 ports are fixed in the bundle's description, so only VST3 can renegotiate the input.
    if (GetParam() == Format::vst3)
    {
        auto monoIn = plugin->getBusesLayout();
        monoIn.inputBuses.getReference(0) = juce::AudioChannelSet::mono();
        EXPECT_TRUE(plugin->setBusesLayout(monoIn));
        EXPECT_EQ(plugin->getTotalNumInputChannels(), 1);
    }

    // For VST3 this copy still has the mono input set above, so mono in and mono out is refused;
    // for LV2 it is stereo in and mono out. The count afterwards shows that a refused layout
    // leaves the output as it was.
    auto monoOut = plugin->getBusesLayout();
    monoOut.outputBuses.getReference(0) = juce::AudioChannelSet::mono();
    EXPECT_FALSE(plugin->setBusesLayout(monoOut));
    EXPECT_EQ(plugin->getTotalNumOutputChannels(), 2);
}

TEST_P(RealHost, AllParametersWithTheirNames)
{
    // The order here is the index order checked below: 17 names for panner 1 at 0 to 16, 17 for
    // panner 2 at 17 to 33, then 14 shared ones at 34 to 47. Adding a parameter shifts these
    // positions and the loop's limit of 48.
    const juce::StringArray expected = []
    {
        juce::StringArray names;
        for (int n = 1; n <= 2; ++n)
            for (auto* s : {"mode", "path", "shape", "reverse", "div", "rate", "offset", "width", "depth", "center",
                            "front_back", "distance", "predelay", "mod_delay", "trigger", "sens", "trig_hp"})
                names.add(host::displayName("p" + juce::String(n) + "_" + s));
        for (auto* s : {"link", "dyn_place", "drive", "character", "dyn_hp", "dyn_lp", "input", "level_p1", "level_p2",
                        "level_direct", "mix", "output", "gain_match", "compare"})
            names.add(host::displayName(s));
        return names;
    }();
    EXPECT_EQ(expected[0], "Panner 1 Motion");
    EXPECT_EQ(expected[33], "Panner 2 Trigger HP");
    EXPECT_EQ(expected[47], "Compare (Dry)");

    // Hosts may add parameters of their own (bypass, program). VST3 keeps our order; lilv lists
    // LV2 parameters in its own order, so there only the set is ours to fix.
    const auto& params = plugin->getParameters();
    juce::StringArray seen;
    for (auto* p : params)
        seen.add(p->getName(100));
    for (const auto& name : expected)
        EXPECT_EQ(std::count(seen.begin(), seen.end(), name), 1) << name;
    // StringArray gives an empty string for an index past its end, so a list that is too short
    // fails the comparison instead of reading out of bounds.
    if (GetParam() == Format::vst3)
        for (int i = 0; i < 48; ++i)
            EXPECT_EQ(seen[i], expected[i]) << "position " << i;

    // The defaults as the host reads them.
    EXPECT_EQ(byName("Panner 1 Sync Rate")->getCurrentValueAsText(), "1 bar");
    EXPECT_EQ(byName("Panner 2 Sync Rate")->getCurrentValueAsText(), "2 bars");
    EXPECT_EQ(byName("Panner 2 Path")->getCurrentValueAsText(), "Gyrel");
    EXPECT_EQ(byName("Dynamics On")->getCurrentValueAsText(), "Off");
}

TEST_P(RealHost, ValueTextsAsTheHostShowsThem)
{
    struct Case
    {
        const char* name;
        float normalised;
        const char* text;
    };
    // Front/Back at 0.25 lies halfway between full front and the middle, hence "Front 50"; Offset
    // at 0.25 is a quarter turn, hence 90 degrees.
    const Case cases[] = {
        {"Panner 1 Position", 0.0f, "L 100"},
        {"Panner 1 Position", 0.5f, "Centre"},
        {"Panner 1 Position", 1.0f, "R 100"},
        {"Panner 2 Front/Back", 0.25f, "Front 50"},
        {"Panner 1 Level", 0.0f, "Off"},
        {"Panner 1 Level", 1.0f, "+6.0 dB"},
        {"Input", 1.0f, "+12.0 dB"},
        {"Output", 0.0f, "-24.0 dB"},
        {"Dynamics HP", 0.0f, "Off"},
        {"Dynamics LP", 1.0f, "Off"},
        {"Panner 1 Trigger HP", 1.0f, "5.00 kHz"},
        {"Panner 1 Rate", 1.0f, "8.0 Hz"},
        {"Panner 1 Offset", 0.25f, "90\xc2\xb0"},
        {"Comp/Dirt", 1.0f, "Dirt 100"},
        {"Mix", 0.5f, "50%"},
        {"Panner 1 Mod Delay", 1.0f, "20 ms"},
        {"Panner 1 Sync Rate", 1.0f, "8 bars"},
        {"Panner 1 Trigger", 0.5f, "A/B"},
        {"Dynamics On", 1.0f, "Output"},
    };
    // LV2 carries no value-to-text functions: its hosts print the plain value, or a choice's label.
    const Case lv2Cases[] = {
        {"Panner 1 Position", 0.0f, "-100"},
        {"Panner 1 Level", 1.0f, "6"},
        {"Input", 0.0f, "-24"},
        {"Panner 1 Trigger HP", 1.0f, "5000"},
        {"Panner 1 Mod Delay", 1.0f, "20"},
        {"Panner 1 Sync Rate", 1.0f, "8 bars"},
        {"Panner 1 Trigger", 0.5f, "A/B"},
        {"Dynamics On", 1.0f, "Output"},
    };
    const bool vst3 = GetParam() == Format::vst3;
    const auto list = vst3 ? std::vector<Case>(std::begin(cases), std::end(cases))
                           : std::vector<Case>(std::begin(lv2Cases), std::end(lv2Cases));
    for (const auto& c : list)
    {
        auto* p = byName(c.name);
        ASSERT_NE(p, nullptr) << c.name;
        // getText formats the value it is handed, so the parameter itself is not set.
        // CharPointer_UTF8 is needed because the degree sign takes two bytes.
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
            // Stops at the first bad sample, since an infinite one would push the energy over the
            // threshold and pass.
            ASSERT_TRUE(std::isfinite(v));
            energy += (double) v * v;
        }
    // The input measures about 3000 on this scale: 2 channels * 48000 samples * 0.25 squared / 2.
    // The limit of 100 leaves room for a drop of nearly 15 dB, but silence fails.
    EXPECT_GT(energy, 100.0);
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P(Formats, RealHost, ::testing::Values(Format::vst3, Format::lv2),
                         [](const auto& info) { return std::string(host::formatName(info.param)); });

// A VST3 host's text entry reaches the plug-in's own reading of texts: what it shows reads back as
// itself, and a text it cannot read gives back the current value.
TEST(RealHostText, Vst3TextEntryReadsWhatThePluginShows)
{
    juce::String error;
    auto plugin = host::load(host::Format::vst3, 48000.0, 512, error);
    ASSERT_NE(plugin, nullptr) << error;
    struct Case
    {
        const char* id;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"level_p1", "Off", "Off"},
        {"p1_center", "L 35", "L 35"},
        {"p1_trig_hp", "2.00 kHz", "2.00 kHz"},
        {"character", "Comp 40", "Comp 40"},
        {"p1_div", "2 bars", "2 bars"},
        {"p1_path", "fig 8", "Figure 8"},
        {"output", "-12.0 dB", "-12.0 dB"},
        {"p1_front_back", "front50", "Front 50"},
    };
    for (const auto& c : cases)
    {
        auto* p = host::parameter(*plugin, c.id);
        ASSERT_NE(p, nullptr) << c.id;
        // The typed text becomes a normalised value and then text again, without setting the
        // parameter. "fig 8" and "front50" show that looser spellings are read and come back in
        // the plug-in's own form.
        EXPECT_EQ(p->getText(p->getValueForText(c.typed), 64), c.shown) << c.id << " '" << c.typed << "'";
    }

    auto* div = host::parameter(*plugin, "p1_div");
    ASSERT_NE(div, nullptr);
    // Nothing above sets this parameter, so it still has its default. The last check pins that to
    // "1 bar", so two equally wrong texts cannot pass.
    EXPECT_EQ(div->getText(div->getValueForText("3 bars"), 64), div->getText(div->getValue(), 64));
    EXPECT_EQ(div->getText(div->getValue(), 64), "1 bar");
}
