#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace presettest;

namespace
{
juce::MemoryBlock fixture(const char* name)
{
    juce::MemoryBlock block;
    const auto file = juce::File(GYREL_SOURCE_DIR).getChildFile("tests/presets/states").getChildFile(name);
    if (!file.loadFileAsData(block))
        throw std::runtime_error(("missing fixture " + file.getFullPathName()).toStdString());
    return block;
}
} // namespace

// States an earlier build saved (defaults, a factory preset, a preset with edits, and every
// parameter off its default with values between steps) restore to the values that build held and
// save again to the bytes it saved.
TEST(SavedStateFixtures, RestoreAsTheBuildThatSavedThemDid)
{
    struct Case
    {
        const char* restored;
        const char* resaved; // what that build saved after restoring it
        const char* program; // the program it selects, where it names one
    };
    const Case cases[] = {
        {"defaults.state", "defaults.state", "Start: Default"},
        {"preset.state", "preset.state", "Pads: Two Moons"},
        {"preset-edited.state", "preset-edited.state", "Synth: Figure Eight Lead"},
        {"every-parameter-input.state", "every-parameter.state", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.restored);
        GyrelProcessor p;
        restore(p, fixture(c.restored));
        const auto expected = fixture(c.resaved);
        EXPECT_TRUE(saved(p) == expected);
        if (c.program != nullptr)
        {
            EXPECT_EQ(p.getProgramName(p.getCurrentProgram()), c.program);
        }

        const auto xml = juce::AudioProcessor::getXmlFromBinary(expected.getData(), (int) expected.getSize());
        ASSERT_NE(xml, nullptr);
        int count = 0;
        for (auto* child : xml->getChildWithTagNameIterator("PARAM"))
        {
            const auto id = child->getStringAttribute("id");
            EXPECT_EQ(plain(p, id), (float) child->getDoubleAttribute("value")) << id;
            ++count;
        }
        EXPECT_EQ(count, 48);
    }
}
