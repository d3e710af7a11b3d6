// The window's size in the saved state: an attribute beside the parameters that round-trips,
// reads as 100 % when absent or damaged, and is neither a parameter nor a preset edit.
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace presettest;

namespace
{
constexpr const char* kDefaults = R"(<?xml version="1.0" encoding="UTF-8"?> <TALVOGyrelState preset="3"/>)";

juce::MemoryBlock stateWithScale(const juce::String& attribute)
{
    return wrap(R"(<?xml version="1.0" encoding="UTF-8"?> <TALVOGyrelState preset="3" )" + attribute + "/>");
}
} // namespace

TEST(WindowScaleState, EveryStepComesBackAndOnlyOtherSizesAddTheAttribute)
{
    for (const int step : windowscale::kSteps)
    {
        SCOPED_TRACE(step);
        GyrelProcessor p;
        p.setCurrentProgram(7);
        p.windowScale = step;
        const auto block = saved(p);
        const auto xml = juce::AudioProcessor::getXmlFromBinary(block.getData(), (int) block.getSize());
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(xml->hasAttribute("editor_scale"), step != 100);
        if (step != 100)
        {
            EXPECT_EQ(xml->getStringAttribute("editor_scale"), juce::String(step));
        }

        GyrelProcessor q;
        q.windowScale = 85;
        restore(q, block);
        EXPECT_EQ(q.windowScale.load(), step);
        EXPECT_FALSE(q.apvts.state.hasProperty("editor_scale")); // kept beside the tree
        EXPECT_TRUE(saved(q) == block);
    }
}

TEST(WindowScaleState, AbsentOrDamagedSizesReadAsOneHundredPercent)
{
    const char* attributes[] = {
        "",
        R"(editor_scale="")",
        R"(editor_scale="abc")",
        R"(editor_scale="0")",
        R"(editor_scale="-150")",
        R"(editor_scale="110")",
        R"(editor_scale="150.0")",
        R"(editor_scale="1e2")",
        R"(editor_scale="nan")",
        R"(editor_scale="15000000000000")",
        R"(EDITOR_SCALE="150")",
    };
    for (const auto* attribute : attributes)
    {
        SCOPED_TRACE(attribute);
        GyrelProcessor p;
        p.windowScale = 150;
        restore(p, stateWithScale(attribute));
        EXPECT_EQ(p.windowScale.load(), 100);
        EXPECT_EQ(p.getCurrentProgram(), 3);
        // Saved again, the damaged attribute is gone and the bytes are a state at 100 %.
        const auto xml = savedXml(p);
        ASSERT_NE(xml, nullptr);
        EXPECT_FALSE(xml->hasAttribute("editor_scale"));
    }

    // A block the processor refuses changes the size no more than anything else.
    GyrelProcessor p;
    p.windowScale = 150;
    restore(p, wrap(kDefaults, 0x12345678));
    EXPECT_EQ(p.windowScale.load(), 150);
    // Spaces around a step are read, as the XML reader keeps them.
    restore(p, stateWithScale(R"(editor_scale=" 125 ")"));
    EXPECT_EQ(p.windowScale.load(), 125);
}

TEST(WindowScaleState, TheSizeIsNoEditAndNoParameter)
{
    GyrelProcessor p;
    const auto parameters = p.getParameters().size();
    p.setCurrentProgram(5);
    ASSERT_FALSE(p.bank.edited());
    p.windowScale = 200;
    EXPECT_FALSE(p.bank.edited());

    GyrelProcessor q;
    restore(q, saved(p));
    EXPECT_EQ(q.windowScale.load(), 200);
    EXPECT_EQ(q.getCurrentProgram(), 5);
    EXPECT_FALSE(q.bank.edited());
    EXPECT_EQ(q.getParameters().size(), parameters);
    EXPECT_EQ(allValues(q), allValues(p));
}
