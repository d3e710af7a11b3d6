#include "host/PluginHost.h"

#include <gtest/gtest.h>

using host::Format;

namespace
{
const char* const kProgramNames[] = {
    "Start: Default",
    "Start: Gentle Sway",
    "Pads: Slow Gyrel",
    "Pads: Breathing Pad",
    "Pads: Two Moons",
    "Pads: Distant Swell",
    "Reverb: Moving Reverb Return",
    "Reverb: Wide Room Drift",
    "Vocals: BGV Off Centre",
    "Vocals: Harmony Weave",
    "Vocals: Ad-lib Fly-By",
    "Drums: Living Hi-Hats",
    "Drums: Bouncing Percussion",
    "Drums: Hit Restart Swirl",
    "Drums: Room Pump",
    "Guitar: Leslie-ish Spin",
    "Guitar: Tremolo Pan Eighths",
    "Synth: Arp Ping-Pong",
    "Synth: Figure Eight Lead",
    "Synth: Ramp Sweep",
    "FX: Roller Coaster",
    "FX: Follow The Level",
    "FX: Behind You",
    "Mix Bus: Subtle Air",
};

int programIndex(juce::AudioPluginInstance& p, const juce::String& name)
{
    for (int i = 0; i < p.getNumPrograms(); ++i)
        if (p.getProgramName(i) == name)
            return i;
    return -1;
}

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

    // Wrappers hand program changes and restored values over on the next block and through
    // the message thread; a host sees them after both.
    static void settle(juce::AudioPluginInstance& p)
    {
        juce::AudioBuffer<float> block(juce::jmax(p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < 4; ++i)
        {
            block.clear();
            p.processBlock(block, midi);
            juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
        }
    }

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
    // lilv lists LV2 presets in its own order; VST3 keeps ours.
    juce::StringArray names;
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        names.add(plugin->getProgramName(i));
    for (int i = 0; i < (int) std::size(kProgramNames); ++i)
    {
        EXPECT_TRUE(names.contains(kProgramNames[i])) << kProgramNames[i];
        if (GetParam() == Format::vst3)
            EXPECT_EQ(names[i], kProgramNames[i]) << i;
    }
}

// Choosing a program in the host is checked sample for sample in HostRenderTests.

TEST_P(HostPrograms, StateRestoresIntoASecondInstance)
{
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 512);
    set(*plugin, "Panner 1 Width", 0.25f);
    set(*plugin, "Gain Match", 1.0f);
    settle(*plugin);
    const int harmonyWeave = programIndex(*plugin, "Vocals: Harmony Weave");
    ASSERT_GE(harmonyWeave, 0);
    plugin->setCurrentProgram(harmonyWeave);
    settle(*plugin);
    set(*plugin, "Panner 2 Rate", 0.75f);
    set(*plugin, "Output", 0.3f);
    settle(*plugin);

    juce::MemoryBlock state;
    plugin->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    auto second = make();
    ASSERT_NE(second, nullptr);
    second->prepareToPlay(48000.0, 512);
    second->setStateInformation(state.getData(), (int) state.getSize());
    settle(*second);

    // The restored instance saves exactly what it was given...
    juce::MemoryBlock again;
    second->getStateInformation(again);
    EXPECT_EQ(again, state);

    // ...and sounds exactly like the first one.
    // A new rate makes every wrapper prepare the plug-in afresh, so both start from the same state.
    plugin->releaseResources();
    second->releaseResources();
    plugin->prepareToPlay(44100.0, 512);
    second->prepareToPlay(44100.0, 512);
    juce::AudioBuffer<float> a(2, 4096), b(2, 4096);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4096; ++i)
            a.setSample(ch, i, 0.3f * std::sin(0.02f * (float) i * (float) (ch + 1)));
    b.makeCopyOf(a);
    juce::MidiBuffer midi;
    for (int start = 0; start < 4096; start += 512)
    {
        juce::AudioBuffer<float> viewA(a.getArrayOfWritePointers(), 2, start, 512);
        juce::AudioBuffer<float> viewB(b.getArrayOfWritePointers(), 2, start, 512);
        plugin->processBlock(viewA, midi);
        second->processBlock(viewB, midi);
    }
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(a.getSample(ch, i), b.getSample(ch, i)) << "channel " << ch << " sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Formats, HostPrograms, ::testing::Values(Format::vst3, Format::lv2),
                         [](const auto& info) { return std::string(host::formatName(info.param)); });
