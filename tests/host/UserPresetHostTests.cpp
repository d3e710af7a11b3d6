// User presets across the formats: a preset saved from the VST3's state loads in the LV2 with the
// same values, and gyrel-render takes one by name or by file.
#include "host/PluginHost.h"
#include "host/RenderCli.h"
#include "presets/UserPresetTestSupport.h"
#include "presets/UserPresets.h"

#include <gtest/gtest.h>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

juce::String path(const juce::File& f) { return f.getFullPathName(); }

// Wrappers hand restored values over on the next block and through the message thread.
void settle(juce::AudioPluginInstance& p)
{
    juce::AudioBuffer<float> block(juce::jmax(p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), kBlock);
    juce::MidiBuffer midi;
    for (int i = 0; i < 4; ++i)
    {
        block.clear();
        p.processBlock(block, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    }
}

// The plug-in's own bytes inside a VST3 host's state (the component's state).
juce::MemoryBlock fromVst3(const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock out;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), (int) hostState.getSize()))
        if (auto* component = xml->getChildByName("IComponent"))
            out.fromBase64Encoding(component->getAllSubText());
    return out;
}

// The LV2 instance's own state (Turtle) with the plug-in's bytes, as the LV2 wrapper stores them,
// replaced by `pluginState`, as an LV2 host's preset holding that state would be.
juce::String lv2State(juce::AudioPluginInstance& lv2, const juce::MemoryBlock& pluginState)
{
    juce::MemoryBlock own;
    lv2.getStateInformation(own);
    const auto text = own.toString();
    const auto key = juce::String(GYREL_LV2_URI ":StateString>");
    const int at = text.indexOf(key);
    const int open = at < 0 ? -1 : text.indexOfChar(at + key.length(), '"');
    const int close = open < 0 ? -1 : text.indexOfChar(open + 1, '"');
    if (close < 0)
        return {};
    auto replaced = text.substring(0, open + 1) + pluginState.toBase64Encoding() + text.substring(close);
    // Without the port values, which lilv applies after the plug-in's own state and which would
    // bring back this instance's values.
    const int ports = replaced.indexOf("lv2:port");
    const int state = replaced.indexOf("state:state");
    return ports >= 0 && state > ports ? replaced.substring(0, ports) + replaced.substring(state) : replaced;
}

// The plug-in's bytes inside an LV2 state (Turtle).
juce::MemoryBlock fromLv2(const juce::MemoryBlock& hostState)
{
    const auto text = hostState.toString();
    const auto key = juce::String(GYREL_LV2_URI ":StateString>");
    const int at = text.indexOf(key);
    const int open = at < 0 ? -1 : text.indexOfChar(at + key.length(), '"');
    const int close = open < 0 ? -1 : text.indexOfChar(open + 1, '"');
    juce::MemoryBlock out;
    if (close > open)
        out.fromBase64Encoding(text.substring(open + 1, close));
    return out;
}

// Each parameter's value as a saved state holds it, by ID.
std::map<juce::String, juce::String> savedValues(const juce::MemoryBlock& state)
{
    std::map<juce::String, juce::String> out;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), (int) state.getSize()))
        for (const auto* param : xml->getChildWithTagNameIterator("PARAM"))
            out[param->getStringAttribute("id")] = param->getStringAttribute("value");
    return out;
}

} // namespace

TEST(UserPresetHosts, APresetSavedInTheVst3LoadsInTheLv2)
{
    const presettest::ScopedDataHome home;
    juce::String error;
    auto vst3 = host::load(host::Format::vst3, kRate, kBlock, error);
    ASSERT_NE(vst3, nullptr) << error;
    auto lv2 = host::load(host::Format::lv2, kRate, kBlock, error);
    ASSERT_NE(lv2, nullptr) << error;
    vst3->prepareToPlay(kRate, kBlock);
    lv2->prepareToPlay(kRate, kBlock);
    for (const auto& [id, text] : std::vector<std::pair<const char*, const char*>>{{"p1_path", "Fig 8"},
                                                                                   {"p1_mode", "Free"},
                                                                                   {"p1_rate", "2.2"},
                                                                                   {"p1_width", "63"},
                                                                                   {"link", "On"},
                                                                                   {"level_direct", "-14"},
                                                                                   {"mix", "72"}})
        host::setFromText(*vst3, id, text);
    settle(*vst3);

    juce::MemoryBlock hostState;
    vst3->getStateInformation(hostState);
    const auto mine = fromVst3(hostState);
    ASSERT_GT(mine.getSize(), 0u);
    const presets::UserPresets store;
    ASSERT_EQ(store.save("From VST3", mine), "");
    ASSERT_EQ(store.read(juce::String("From VST3")).error, "") << "the VST3's own state is a preset";

    juce::MemoryBlock file;
    ASSERT_TRUE(store.fileFor("From VST3").loadFileAsData(file));
    const auto turtle = lv2State(*lv2, file);
    ASSERT_TRUE(turtle.isNotEmpty()) << "the LV2's state holds the plug-in's bytes";
    lv2->setStateInformation(turtle.toRawUTF8(), (int) turtle.getNumBytesAsUTF8());
    settle(*lv2);
    // What the LV2 instance now holds, as it saves it: every value the VST3 had.
    juce::MemoryBlock lv2Saved;
    lv2->getStateInformation(lv2Saved);
    const auto got = savedValues(fromLv2(lv2Saved));
    const auto want = savedValues(mine);
    ASSERT_EQ(want.size(), 48u);
    EXPECT_EQ(got, want);
    EXPECT_EQ(want.at("p1_width"), "63.0");
}

TEST(UserPresetHosts, RendererTakesAUserPresetByNameOrByFile)
{
    const presettest::ScopedDataHome home;
    const cli::Folder folder;
    // A state the renderer saves is a preset once it is in the folder.
    auto made = cli::run({"--preset", "Two Moons", "--set", "p1_width=33", "--set", "output=-2", "--save-state",
                          path(folder["mine.state"])});
    ASSERT_EQ(made.status, 0) << made.output;
    ASSERT_TRUE(home.presets().createDirectory());
    ASSERT_TRUE(folder["mine.state"].copyFileTo(home.presets().getChildFile("Moon Wide.gyrelpreset")));
    ASSERT_TRUE(home.presets().getChildFile("Junk.gyrelpreset").replaceWithText("junk"));
    ASSERT_TRUE(folder["notes.txt"].replaceWithText("notes"));

    const auto listed = cli::run({"--list-presets"});
    ASSERT_EQ(listed.status, 0) << listed.output;
    EXPECT_TRUE(listed.output.contains("User: Moon Wide\n")) << listed.output;
    EXPECT_TRUE(listed.output.contains("User: Junk  (skipped: not a Gyrel preset)")) << listed.output;

    // The same values whichever way the preset is named.
    const auto paramsAfter = [&](const juce::String& preset)
    {
        const auto r = cli::run({"--list-params", "--preset", preset});
        EXPECT_EQ(r.status, 0) << preset << ": " << r.output;
        return r.output;
    };
    const auto byName = paramsAfter("moon wide");
    EXPECT_TRUE(byName.contains("value 33")) << byName;
    for (const auto& other : {juce::String("User: Moon Wide"),
                              path(home.presets().getChildFile("Moon Wide.gyrelpreset")), path(folder["mine.state"])})
        EXPECT_EQ(paramsAfter(other), byName) << other;

    struct Case
    {
        juce::String preset;
        const char* message;
    };
    for (const auto& c : std::vector<Case>{
             {"Moon Wid", "did you mean 'User: Moon Wide'"},
             {"Junk", "is not a TALVO Gyrel preset"},
             {path(folder["absent.gyrelpreset"]), "does not exist"},
             {path(folder["notes.txt"]), "is not a TALVO Gyrel preset"},
         })
    {
        const auto r = cli::run({"--list-params", "--preset", c.preset});
        EXPECT_EQ(r.status, 2) << c.preset;
        EXPECT_TRUE(r.output.contains(c.message)) << c.preset << ": " << r.output;
    }
}
