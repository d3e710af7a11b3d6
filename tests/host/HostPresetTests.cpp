#include "host/PluginHost.h"

#include <gtest/gtest.h>

using host::Format;

namespace
{
const char* const kProgramNames[] = {
    "Start: Default",          "Start: Gentle Sway",      "Pads: Slow Gyrel",
    "Pads: Breathing Pad",     "Pads: Two Moons",         "Pads: Distant Swell",
    "Reverb: Moving Reverb Return", "Reverb: Wide Room Drift", "Vocals: BGV Off Centre",
    "Vocals: Harmony Weave",   "Vocals: Ad-lib Fly-By",   "Drums: Living Hi-Hats",
    "Drums: Bouncing Percussion", "Drums: Hit Restart Swirl", "Drums: Room Pump",
    "Guitar: Leslie-ish Spin", "Guitar: Tremolo Pan Eighths", "Synth: Arp Ping-Pong",
    "Synth: Figure Eight Lead", "Synth: Ramp Sweep",      "FX: Roller Coaster",
    "FX: Follow The Level",    "FX: Behind You",          "Mix Bus: Subtle Air",
};

class HostPrograms : public ::testing::TestWithParam<Format>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> plugin;

    void SetUp() override { plugin = make(); }

    std::unique_ptr<juce::AudioPluginInstance> make()
    {
        juce::String error;
        auto instance = host::load(GetParam(), 48000.0, 512, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    static juce::AudioProcessorParameter& byName(juce::AudioPluginInstance& p, const juce::String& name)
    {
        for (auto* param : p.getParameters())
            if (param->getName(100) == name)
                return *param;
        throw std::runtime_error(("no parameter " + name).toStdString());
    }

    juce::String text(const juce::String& name) { return byName(*plugin, name).getCurrentValueAsText(); }

    void set(juce::AudioPluginInstance& p, const juce::String& name, float normalised)
    {
        auto& param = byName(p, name);
        param.beginChangeGesture();
        param.setValueNotifyingHost(normalised);
        param.endChangeGesture();
    }
};
} // namespace

TEST_P(HostPrograms, TheFactoryPresetsAreTheProgramsByName)
{
    ASSERT_NE(plugin, nullptr);
    ASSERT_EQ(plugin->getNumPrograms(), (int) std::size(kProgramNames));
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        EXPECT_EQ(plugin->getProgramName(i), kProgramNames[i]) << i;
}

TEST_P(HostPrograms, ChoosingAProgramAppliesIt)
{
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 512);
    set(*plugin, "Panner 1 Width", 0.1f);
    set(*plugin, "Panner 2 Level", 1.0f);
    set(*plugin, "Compare (Dry)", 1.0f);

    plugin->setCurrentProgram(22); // Behind You
    EXPECT_EQ(plugin->getCurrentProgram(), 22);
    EXPECT_EQ(text("Panner 1 Motion"), "Manual");
    EXPECT_EQ(text("Panner 1 Front/Back"), "Back 100");
    EXPECT_EQ(text("Panner 1 Distance"), "35%");
    EXPECT_EQ(text("Panner 1 Width"), "80%"); // back at its default
    EXPECT_EQ(text("Panner 2 Level"), "Off");
    EXPECT_EQ(text("Compare (Dry)"), "On");   // presets leave the A/B switch alone

    plugin->setCurrentProgram(14); // Room Pump
    EXPECT_EQ(plugin->getCurrentProgram(), 14);
    EXPECT_EQ(text("Panner 1 Motion"), "Sync");
    EXPECT_EQ(text("Panner 1 Path"), "Gyrel");
    EXPECT_EQ(text("Panner 1 Trigger"), "Depth");
    EXPECT_EQ(text("Panner 1 Sync Rate"), "1/4");
    EXPECT_EQ(text("Dynamics On"), "Output");
    EXPECT_EQ(text("Drive"), "9.0 dB");
    EXPECT_EQ(text("Comp/Dirt"), "Comp 70");
    EXPECT_EQ(text("Panner 1 Front/Back"), "Beside");
    plugin->releaseResources();
}

TEST_P(HostPrograms, StateRestoresIntoASecondInstance)
{
    ASSERT_NE(plugin, nullptr);
    set(*plugin, "Panner 1 Width", 0.25f);
    set(*plugin, "Gain Match", 1.0f);
    plugin->setCurrentProgram(9); // Harmony Weave
    set(*plugin, "Panner 2 Rate", 0.75f);
    set(*plugin, "Output", 0.3f);
    set(*plugin, "Compare (Dry)", 1.0f);

    juce::MemoryBlock state;
    plugin->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    auto second = make();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(state.getData(), (int) state.getSize());

    const auto& a = plugin->getParameters();
    const auto& b = second->getParameters();
    ASSERT_GE(a.size(), 48);
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < 48; ++i)
    {
        EXPECT_EQ(b[i]->getName(100), a[i]->getName(100));
        EXPECT_NEAR(b[i]->getValue(), a[i]->getValue(), 1e-6f) << a[i]->getName(100);
    }
    EXPECT_EQ(byName(*second, "Panner 1 Motion").getCurrentValueAsText(), "Sync");
    EXPECT_EQ(byName(*second, "Panner 1 Path").getCurrentValueAsText(), "Figure 8");
    EXPECT_EQ(byName(*second, "Link Panners").getCurrentValueAsText(), "On");
    EXPECT_EQ(byName(*second, "Gain Match").getCurrentValueAsText(), "On");
    EXPECT_EQ(byName(*second, "Compare (Dry)").getCurrentValueAsText(), "On");
    EXPECT_EQ(second->getCurrentProgram(), 9);
}

INSTANTIATE_TEST_SUITE_P(Formats, HostPrograms, ::testing::Values(Format::vst3, Format::lv2),
                         [](const auto& info) { return std::string(host::formatName(info.param)); });
