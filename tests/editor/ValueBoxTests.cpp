// What a user types into a knob's value box.
#include "EditorTestSupport.h"
#include "processor/ProcessorTestSupport.h"
#include "ui/UiTestSupport.h"

#include <stdexcept>
#include <vector>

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

// Garbage typed into a box leaves the value as it was, sends the host nothing and shows the
// value's text again; "Off" is garbage only where the parameter has no "Off".
TEST_F(ValueBox, UnreadableTextKeepsTheValue)
{
    auto editor = open();
    auto& panner = *editor->panner.controls[0];
    struct Case
    {
        ui::Knob* knob;
        const char* id;
        float value;
        const char* extra; // a text that reads for other parameters but not this one
    };
    const Case cases[] = {
        {&editor->mixer.input, "input", 3.5f, "Off"},
        {&editor->mixer.output, "output", -2.0f, "Centre"},
        {&editor->mixer.levelP1, "level_p1", -12.0f, "L 20"},
        {&panner.center, "p1_center", 20.0f, "Back 20"},
        {&panner.rate, "p1_rate", 1.5f, "2 bars"},
        {&panner.div, "p1_div", 4.0f, "1/3"},
        {&editor->dynamics.dynHp, "dyn_hp", 150.0f, "Comp 40"},
        {&panner.trigHp, "p1_trig_hp", 800.0f, "Off"},
    };
    const char* garbage[] = {"abc", "", "   ", "nan", "inf", "-", "12 furlongs", "dB", "--5"};
    for (const auto& c : cases)
    {
        set(c.id, c.value);
        auto& param = *processor.apvts.getParameter(c.id);
        const auto shown = param.getCurrentValueAsText();
        uitest::ParameterSpy spy(param);
        std::vector<juce::String> texts(std::begin(garbage), std::end(garbage));
        texts.emplace_back(c.extra);
        for (const auto& text : texts)
        {
            SCOPED_TRACE(juce::String(c.id) + " '" + text + "'");
            type(*c.knob, text);
            EXPECT_FLOAT_EQ(raw(c.id), c.value);
            EXPECT_EQ(boxOf(*c.knob).getText(), shown);
        }
        EXPECT_EQ(spy.changes, 0) << c.id;
        EXPECT_EQ(spy.begins, 0) << c.id;
    }
}
