// The editor's knobs: where they draw their value arc from (unity gain and centred controls show
// no arc at rest, the Input knob's arc runs from 0 dB), and fine turns on the real parameters.
#include "EditorTestSupport.h"
#include "ui/UiTestSupport.h"

namespace juce
{
// JUCE's own message pump step (juce_events); the tests' build permits no modal loops.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using EditorKnob = editortest::EditorFixture;

// Lit scale dots, drawn for the count in pure green, which the arc's ink then leans towards
// (unlit dots, the cap and the texts are grey).
int litDots(ui::Knob& knob)
{
    const auto colour = knob.slider.findColour(juce::Slider::rotarySliderFillColourId);
    knob.slider.setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(0xFF00FF00));
    const auto image = uitest::renderComponent(knob);
    knob.slider.setColour(juce::Slider::rotarySliderFillColourId, colour);
    return uitest::countBlobs(
        image, [](juce::Colour c, int, int)
        { return c.getGreen() > 30 && c.getGreen() > c.getRed() + 12 && c.getGreen() > 3 * c.getBlue(); });
}
} // namespace

TEST_F(EditorKnob, RestingOnItsOriginShowsNoArc)
{
    auto editor = open();
    auto& panner = *editor->panner.controls[0];
    editor->select(0);
    struct Case
    {
        ui::Knob* knob;
        const char* id;
        float value;
        bool arc;
    };
    const Case cases[] = {
        {&editor->mixer.input, "input", 0.0f, false},        {&editor->mixer.input, "input", -6.0f, true},
        {&editor->mixer.output, "output", 0.0f, false},      {&editor->dynamics.character, "character", 0.0f, false},
        {&panner.center, "p1_center", 0.0f, false},          {&panner.frontBack, "p1_front_back", 0.0f, false},
        {&editor->dynamics.drive, "drive", 0.0f, false},     {&editor->dynamics.drive, "drive", 12.0f, true},
        {&editor->mixer.levelP1, "level_p1", -60.0f, false}, {&editor->mixer.levelP1, "level_p1", 0.0f, true},
        {&panner.center, "p1_center", -50.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.value);
        set(c.id, c.value);
        EXPECT_EQ(litDots(*c.knob) > 0, c.arc);
    }
}

// The arc runs from 0 dB to the value: up to +12 dB it covers the dots from two thirds of the
// travel, down to -24 dB the rest (no dot sits at 0 dB itself).
TEST_F(EditorKnob, InputArcStartsAtUnity)
{
    auto editor = open();
    EXPECT_DOUBLE_EQ((double) editor->mixer.input.slider.getProperties()["origin"], 0.0);

    set("input", 12.0f);
    const int above = litDots(editor->mixer.input);
    set("input", -24.0f);
    const int below = litDots(editor->mixer.input);
    const int n = above + below;
    ASSERT_TRUE(n == 11 || n == 21) << above << " + " << below;
    int expected = 0;
    for (int i = 0; i < n; ++i)
        expected += (double) i / (n - 1) >= 2.0 / 3.0 ? 1 : 0;
    EXPECT_EQ(above, expected);

    // Between: +3 dB lights only dots past unity, -3 dB only dots before it.
    set("input", 6.0f);
    const int half = litDots(editor->mixer.input);
    EXPECT_GT(half, 0);
    EXPECT_LT(half, above);
}

// Shift-drags and wheel steps land on the parameter's own steps: a fine drag of 61 px is 1.0 dB
// on Input's 36 dB (61 / 2200 of it, snapped to 0.1 dB), and any wheel step moves a choice by
// at least one division. Each turn reaches the host as one balanced gesture.
TEST_F(EditorKnob, FineTurnsLandOnTheParametersSteps)
{
    auto editor = open();
    auto& panner = *editor->panner.controls[0];
    editor->select(0);
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier), button(juce::ModifierKeys::leftButtonModifier);
    struct Case
    {
        ui::Knob* knob;
        const char* id;
        float from;
        bool wheel; // else a drag upwards
        float amount;
        bool fine;
        float to;
    };
    const Case cases[] = {
        {&editor->mixer.input, "input", 0.0f, false, 61.0f, true, 1.0f},
        {&editor->mixer.input, "input", 0.0f, false, 61.0f, false, 10.0f},
        {&editor->mixer.input, "input", 0.0f, false, -6.0f, true, -0.1f},
        {&editor->mixer.output, "output", 0.0f, true, 0.2f, true, 0.1f}, // 0.15 x 0.2 / 10 of 48 dB is 0.144
        {&panner.div, "p1_div", 8.0f, true, 0.2f, true, 9.0f},
        {&panner.div, "p1_div", 8.0f, true, -0.2f, false, 7.0f},
    };
    auto when = juce::Time::getCurrentTime();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << (c.wheel ? " wheel " : " drag ") << c.amount
                                        << (c.fine ? " with Shift" : ""));
        set(c.id, c.from);
        auto& slider = c.knob->slider;
        uitest::ParameterSpy spy(*processor.apvts.getParameter(c.id));
        const auto mods = c.fine ? shift : juce::ModifierKeys();
        if (c.wheel)
        {
            when += juce::RelativeTime::milliseconds(20);
            const auto e =
                juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {30.0f, 30.0f}, mods, 1.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, &slider, &slider, when, {30.0f, 30.0f}, when, 0, false);
            juce::MouseWheelDetails w{};
            w.deltaY = c.amount;
            slider.mouseWheelMove(e, w);
            slider.timerCallback();
        }
        else
        {
            const auto held = mods.withFlags(juce::ModifierKeys::leftButtonModifier);
            slider.mouseDown(uitest::mouseAt(slider, 30.0f, 40.0f, button));
            slider.mouseDrag(uitest::mouseAt(slider, 30.0f, 40.0f - c.amount, held));
            slider.mouseUp(uitest::mouseAt(slider, 30.0f, 40.0f - c.amount, held));
        }
        EXPECT_NEAR(raw(c.id), c.to, 1e-4f);
        EXPECT_EQ(spy.begins, 1);
        EXPECT_EQ(spy.ends, 1);
    }
}
