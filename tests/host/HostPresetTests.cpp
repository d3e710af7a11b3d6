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

namespace
{
// What the plug-in tells its host about its values, as the host's edits would be: a host may queue
// these and apply them later, as Ardour does.
struct ToldEdits : juce::AudioProcessorListener
{
    std::vector<std::pair<int, float>> edits;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        edits.emplace_back(index, value);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
};

// The host's own program and bypass controls are not the plug-in's values.
bool isPluginValue(const juce::AudioProcessorParameter& param)
{
    const auto name = param.getName(100);
    return name != "Program" && name != "Bypass";
}

std::vector<float> valuesOf(juce::AudioPluginInstance& p)
{
    std::vector<float> out;
    for (auto* param : p.getParameters())
        if (isPluginValue(*param))
            out.push_back(param->getValue());
    return out;
}
} // namespace

// Hosts reopen a session in their own order: program then state, state then program, or the state
// alone. Whatever the plug-in told the host before the state arrived, replayed after it (as
// Ardour replays the edits it queued), must not change what the session saved.
TEST_P(HostPrograms, ASessionComesBackAsSavedWhateverOrderTheHostUses)
{
    ASSERT_NE(plugin, nullptr);
    plugin->prepareToPlay(48000.0, 512);
    const int twoMoons = programIndex(*plugin, "Pads: Two Moons");
    const int behindYou = programIndex(*plugin, "FX: Behind You");
    ASSERT_GE(twoMoons, 0);
    plugin->setCurrentProgram(twoMoons);
    settle(*plugin);
    set(*plugin, "Panner 1 Reverse", 1.0f);
    set(*plugin, "Panner 1 Width", 0.555f);
    set(*plugin, "Output", 0.3f);
    settle(*plugin);
    juce::MemoryBlock session;
    plugin->getStateInformation(session);
    const auto expected = valuesOf(*plugin);

    enum class Order
    {
        programThenState,
        stateThenProgram,
        stateAlone
    };
    for (const auto order : {Order::programThenState, Order::stateThenProgram, Order::stateAlone})
    {
        // An LV2 host selects a program by restoring that preset's own state: after the session's,
        // it is the user choosing the preset.
        if (order == Order::stateThenProgram && GetParam() == Format::lv2)
            continue;
        SCOPED_TRACE((int) order);
        auto reopened = make();
        ASSERT_NE(reopened, nullptr);
        reopened->prepareToPlay(48000.0, 512);
        ToldEdits told;
        reopened->addListener(&told);
        if (order == Order::programThenState)
            reopened->setCurrentProgram(behindYou);
        const auto beforeState = told.edits;
        reopened->setStateInformation(session.getData(), (int) session.getSize());
        if (order == Order::stateThenProgram)
            reopened->setCurrentProgram(twoMoons);
        settle(*reopened);
        reopened->removeListener(&told);

        auto& params = reopened->getParameters();
        for (const auto& [index, value] : beforeState)
            if (isPluginValue(*params[index]))
                params[index]->setValueNotifyingHost(value);
        settle(*reopened);

        EXPECT_EQ(valuesOf(*reopened), expected);
        juce::MemoryBlock again;
        reopened->getStateInformation(again);
        EXPECT_EQ(again, session);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, HostPrograms, ::testing::Values(Format::vst3, Format::lv2),
                         [](const auto& info) { return std::string(host::formatName(info.param)); });
