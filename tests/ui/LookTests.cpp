// The look-and-feel's knob and lamp button, read back from rendered pixels.
#include "UiTestSupport.h"
#include "ui/Palette.h"
#include "ui/Skin.h"
#include "ui/TandemLook.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
constexpr float kStart = 1.25f * juce::MathConstants<float>::pi;
constexpr float kEnd = 2.75f * juce::MathConstants<float>::pi;

// A lit dot (or its halo) in the value-arc colour of a pure green fill: green clearly above red
// and far above blue; unlit dots are grey and the cap is neutral.
bool isLit(juce::Colour c, int, int)
{
    return c.getGreen() > 30 && c.getGreen() > c.getRed() + 12 && c.getGreen() > 3 * c.getBlue();
}

struct KnobRender
{
    int lit = 0;
    juce::Image image;
};

// `origin` is where the arc starts, as a share of the travel; none is the start.
KnobRender drawKnob(int size, float pos, std::optional<double> origin, bool enabled = true)
{
    ui::installEditorSkin();
    ui::TandemLook look;
    juce::Slider slider;
    slider.setRange(-24.0, 12.0);
    slider.setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(0xFF00FF00));
    if (origin)
        slider.getProperties().set("origin", -24.0 + 36.0 * *origin);
    slider.setEnabled(enabled);
    KnobRender r;
    r.image = uitest::render(size, size, juce::Colours::black,
                             [&](juce::Graphics& g)
                             { look.drawRotarySlider(g, 0, 0, size, size, pos, kStart, kEnd, slider); });
    r.lit = uitest::countBlobs(r.image, isLit);
    return r;
}

int countGreyDots(const juce::Image& img)
{
    // Unlit dots sit on the outer ring, outside the cap's shadow.
    const float c = (float) img.getWidth() / 2.0f, R = c - 3.0f;
    return uitest::countBlobs(img,
                              [&](juce::Colour col, int x, int y)
                              {
                                  const float d = std::hypot((float) x + 0.5f - c, (float) y + 0.5f - c);
                                  return d > R - 4.0f && col.getBrightness() > 0.15f
                                         && std::abs(col.getRed() - col.getGreen()) < 20;
                              });
}
} // namespace

TEST(KnobDrawing, DotCountFollowsTheRadius)
{
    EXPECT_EQ(countGreyDots(drawKnob(60, 0.0f, std::nullopt).image), 11); // R = 27
    EXPECT_EQ(countGreyDots(drawKnob(80, 0.0f, std::nullopt).image), 21); // R = 37
}

TEST(KnobDrawing, LitDotsFollowTheValueArc)
{
    struct Case
    {
        int size;
        float pos;
        std::optional<double> origin;
        int lit;
    };
    const double unity = 24.0 / 36.0; // 0 dB on a -24 … +12 dB knob
    const Case cases[] = {
        {60, 0.0f, {}, 0},             // resting on its anchor
        {60, 1.0f, {}, 11},            // full
        {60, 0.5f, {}, 6},             // dots 0 .. 5
        {60, 0.003f, {}, 0},           // within the dead zone
        {60, 0.5f, 0.5, 0},            // centred origin, at centre
        {60, 0.75f, 0.5, 3},           // t = 0.5 .. 0.7 (0.8 is beyond 0.75 + 0.001)
        {80, 0.75f, 0.5, 6},           // t = 0.50 .. 0.75, middle dot included
        {80, 0.0f, 0.5, 11},           // left half
        {80, 1.0f, {}, 21},            //
        {60, (float) unity, unity, 0}, // unity gain shows no arc
        {60, 1.0f, unity, 4},          // t = 0.7 .. 1.0
        {60, 0.0f, unity, 7},          // t = 0 .. 0.6
        {60, 0.5f, unity, 2},          // t = 0.5, 0.6
        {60, 0.5f, 0.0, 6},            // an origin at the start is the plain arc
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " px at " << c.pos << " from " << c.origin.value_or(0.0));
        EXPECT_EQ(drawKnob(c.size, c.pos, c.origin).lit, c.lit);
    }
}

TEST(KnobDrawing, DisabledKnobIsUnlitFadedAndDim)
{
    const auto on = drawKnob(80, 1.0f, std::nullopt, true);
    const auto off = drawKnob(80, 1.0f, std::nullopt, false);
    EXPECT_EQ(off.lit, 0);
    EXPECT_EQ(countGreyDots(off.image), 21);
    // The cap at 60 % opacity over black.
    const auto capOn = on.image.getPixelAt(30, 40).getBrightness(),
               capOff = off.image.getPixelAt(30, 40).getBrightness();
    EXPECT_NEAR(capOff / capOn, 0.6f, 0.05f);
    // The pointer (at full scale it points lower right) in the dim ink, not the skin's dark pointer ink.
    const auto u = juce::Point<float>(std::sin(kEnd), -std::cos(kEnd));
    const auto p = juce::Point<float>(40.0f, 40.0f) + u * (0.5f * 0.62f * 37.0f);
    const auto pointerOff = off.image.getPixelAt((int) p.x, (int) p.y);
    const auto pointerOn = on.image.getPixelAt((int) p.x, (int) p.y);
    EXPECT_LT(std::abs(pointerOff.getRed() - ui::colours::dim.getRed()), 30);
    EXPECT_LT(pointerOn.getBrightness(), 0.2f);
}

TEST(ToggleDrawing, LampLightsOnlyWhenOnAndLabelSitsRightOfIt)
{
    ui::installEditorSkin();
    ui::TandemLook look;
    juce::ToggleButton button("Compare");
    button.setColour(juce::ToggleButton::tickColourId, ui::colours::compare);
    button.setLookAndFeel(&look);
    button.setBounds(0, 0, 160, 26);

    // 26 px high: lamp of 8.64 px centred on (14.2, 13); the label box starts at 22.52.
    auto lampRed = [](const juce::Image& img) { return img.getPixelAt(14, 13).getRed(); };
    auto labelInk = [](const juce::Image& img, float threshold)
    {
        return uitest::countPixels(img, {23, 4, 131, 18},
                                   [threshold](juce::Colour c) { return c.getBrightness() > threshold; });
    };
    auto labelLeftmost = [](const juce::Image& img)
    {
        for (int x = 0; x < img.getWidth(); ++x)
            for (int y = 4; y < 22; ++y)
                if (x > 20 && img.getPixelAt(x, y).getBrightness() > 0.45f)
                    return x;
        return -1;
    };

    const auto off = uitest::renderComponent(button);
    button.setToggleState(true, juce::dontSendNotification);
    const auto onImg = uitest::renderComponent(button);

    EXPECT_LT(lampRed(off), 90);
    EXPECT_GT(lampRed(onImg), 200);
    // Label in the bright text ink when on, the dim ink when off.
    EXPECT_GT(labelInk(onImg, 0.8f), 0);
    EXPECT_EQ(labelInk(off, 0.8f), 0);
    EXPECT_GT(labelInk(off, 0.45f), 0);
    EXPECT_GE(labelLeftmost(onImg), 23);
    button.setLookAndFeel(nullptr);
}

TEST(ToggleDrawing, PressedFaceIsDarkerThanRaised)
{
    ui::TandemLook look;
    juce::ToggleButton button("x");
    button.setBounds(0, 0, 120, 30);
    auto faceAt = [&](bool down)
    {
        return uitest::render(120, 30, juce::Colours::black,
                              [&](juce::Graphics& g) { look.drawToggleButton(g, button, false, down); })
            .getPixelAt(100, 6)
            .getBrightness();
    };
    EXPECT_LT(faceAt(true), faceAt(false));
}

TEST(LookColours, TextBoxAndLabelsUseTheRackStyle)
{
    ui::installEditorSkin();
    ui::TandemLook look;
    EXPECT_EQ(look.findColour(juce::Slider::textBoxTextColourId), ui::colours::text);
    EXPECT_EQ(look.findColour(juce::TooltipWindow::outlineColourId), ui::colours::copper.withAlpha((juce::uint8) 0x80));
    juce::Label label;
    EXPECT_FLOAT_EQ(look.getLabelFont(label).getHeight(), 12.5f);
    juce::Slider slider;
    std::unique_ptr<juce::Label> box(look.createSliderTextBox(slider));
    EXPECT_EQ(box->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ(box->findColour(juce::Label::textColourId), juce::Colour(0xFFF0FCF8).withAlpha((juce::uint8) 0xD9));
    EXPECT_FLOAT_EQ(box->getFont().getHeight(), 11.5f);
}
