// Where the editor's knobs draw their value arc from: unity gain and centred controls show no arc
// at rest, and the Input knob's arc runs from 0 dB.
#include "EditorTestSupport.h"
#include "ui/UiTestSupport.h"

namespace
{
using KnobArc = editortest::EditorFixture;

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

TEST_F(KnobArc, RestingOnItsOriginShowsNoArc)
{
    auto editor = open();
    auto& panner = *editor->controls[0];
    editor->select(0);
    struct Case
    {
        ui::Knob* knob;
        const char* id;
        float value;
        bool arc;
    };
    const Case cases[] = {
        {&editor->input, "input", 0.0f, false},        {&editor->input, "input", -6.0f, true},
        {&editor->output, "output", 0.0f, false},      {&editor->character, "character", 0.0f, false},
        {&panner.center, "p1_center", 0.0f, false},    {&panner.frontBack, "p1_front_back", 0.0f, false},
        {&editor->drive, "drive", 0.0f, false},        {&editor->drive, "drive", 12.0f, true},
        {&editor->levelP1, "level_p1", -60.0f, false}, {&editor->levelP1, "level_p1", 0.0f, true},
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
TEST_F(KnobArc, InputArcStartsAtUnity)
{
    auto editor = open();
    EXPECT_DOUBLE_EQ((double) editor->input.slider.getProperties()["origin"], 0.0);

    set("input", 12.0f);
    const int above = litDots(editor->input);
    set("input", -24.0f);
    const int below = litDots(editor->input);
    const int n = above + below;
    ASSERT_TRUE(n == 11 || n == 21) << above << " + " << below;
    int expected = 0;
    for (int i = 0; i < n; ++i)
        expected += (double) i / (n - 1) >= 2.0 / 3.0 ? 1 : 0;
    EXPECT_EQ(above, expected);

    // Between: +3 dB lights only dots past unity, -3 dB only dots before it.
    set("input", 6.0f);
    const int half = litDots(editor->input);
    EXPECT_GT(half, 0);
    EXPECT_LT(half, above);
}
