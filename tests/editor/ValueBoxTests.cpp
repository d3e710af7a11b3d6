// What a user types into a knob's value box.
#include "EditorTestSupport.h"
#include "processor/ProcessorTestSupport.h"

#include <stdexcept>

namespace
{
using ValueBox = editortest::EditorFixture;

juce::Label& boxOf(ui::Knob& knob)
{
    for (auto* child : knob.slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return *label;
    throw std::runtime_error("the knob has no value box");
}

// As when the user ends an edit of the box with return.
void type(ui::Knob& knob, const juce::String& text) { boxOf(knob).setText(text, juce::sendNotificationSync); }

} // namespace

TEST_F(ValueBox, OffTypedIntoALevelBoxSilencesIt)
{
    auto editor = open();
    type(editor->mixer.levelP1, "Off");
    EXPECT_FLOAT_EQ(raw("level_p1"), -60.0f);
    EXPECT_EQ(boxOf(editor->mixer.levelP1).getText(), "Off");
    EXPECT_EQ(processor.currentParams(120.0).level_p1, 0.0f);
    EXPECT_LT(proctest::playSine(processor, 40, 512, 0.05f).getMagnitude(0, 512), 1e-6f);
}

// The boxes read what they show; a text they cannot read leaves the value and shows it again.
TEST_F(ValueBox, TypedTextsSetTheirValues)
{
    auto editor = open();
    struct Case
    {
        ui::Knob* knob;
        const char* id;
        const char* text;
        float value;
    };
    auto& panner = *editor->panner.controls[0];
    const Case cases[] = {
        {&editor->mixer.levelP2, "level_p2", "-12.0 dB", -12.0f},
        {&editor->dynamics.character, "character", "Comp 40", -40.0f},
        {&editor->dynamics.dynLp, "dyn_lp", "8.5 kHz", 8500.0f},
        {&editor->dynamics.dynHp, "dyn_hp", "Off", 20.0f},
        {&panner.center, "p1_center", "L 35", -35.0f},
        {&panner.frontBack, "p1_front_back", "Front 50", -50.0f},
        {&panner.trigHp, "p1_trig_hp", "1.50 kHz", 1500.0f},
        {&panner.div, "p1_div", "2 bars", 9.0f},
        {&panner.center, "p1_center", "Q 35", -35.0f},
        {&panner.div, "p1_div", "3 bars", 9.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + " '" + c.text + "'");
        type(*c.knob, c.text);
        EXPECT_FLOAT_EQ(raw(c.id), c.value);
        auto* param = processor.apvts.getParameter(c.id);
        EXPECT_EQ(boxOf(*c.knob).getText(), param->getCurrentValueAsText());
    }
}
