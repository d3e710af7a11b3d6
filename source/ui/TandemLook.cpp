/*
 * Paints knobs and toggle buttons from bitmaps plus drawn dots, pointers and text, and gives
 * JUCE's widgets their default colours. The constructor fills the colour table once; the draw
 * methods ask for the art, the widget's own colours and the shared skin at each repaint.
 * createSliderTextBox instead copies the skin's ink into the label, so the skin has to be
 * installed before sliders make their text boxes.
 */
#include "ui/TandemLook.h"

#include "ui/Art.h"
#include "ui/Palette.h"
#include "ui/Skin.h"
#include "ui/Type.h"

#include <TalvoArt.h>

namespace ui
{
namespace
{
// Draws `image` into the square of side `side` centred on `c`.
juce::AffineTransform squareAt(const juce::Image& image, juce::Point<float> c, float side)
{
    // Scaling comes first, so the shift is in target pixels. A null image has zero width and would
    // divide by zero, hence the isValid checks at the callers.
    return juce::AffineTransform::scale(side / (float) image.getWidth(), side / (float) image.getHeight())
        .translated(c.x - side / 2.0f, c.y - side / 2.0f);
}
} // namespace

TandemLook::TandemLook()
{
    // These are fallbacks: a colour set on a component itself wins over them.
    const auto clear = juce::Colours::transparentBlack;
    setColour(juce::Slider::textBoxTextColourId, colours::text);
    setColour(juce::Slider::textBoxOutlineColourId, clear);
    setColour(juce::Slider::textBoxBackgroundColourId, clear);
    setColour(juce::Slider::textBoxHighlightColourId, colours::copper.withAlpha((juce::uint8) 0x4C));
    setColour(juce::Label::textColourId, colours::text);
    setColour(juce::TextEditor::textColourId, colours::text);
    setColour(juce::TextEditor::backgroundColourId, colours::well);
    setColour(juce::TextEditor::outlineColourId, clear);
    setColour(juce::TextEditor::focusedOutlineColourId, clear);
    setColour(juce::CaretComponent::caretColourId, colours::text);
    setColour(juce::ComboBox::backgroundColourId, colours::comboFill);
    setColour(juce::ComboBox::outlineColourId, juce::Colours::black);
    setColour(juce::ComboBox::textColourId, colours::text);
    setColour(juce::ComboBox::arrowColourId, colours::copper);
    setColour(juce::PopupMenu::backgroundColourId, colours::popupFill);
    setColour(juce::PopupMenu::textColourId, colours::text);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, colours::copper.withAlpha((juce::uint8) 0x4C));
    setColour(juce::TooltipWindow::backgroundColourId, colours::popupFill);
    setColour(juce::TooltipWindow::textColourId, colours::text);
    setColour(juce::TooltipWindow::outlineColourId, colours::copper.withAlpha((juce::uint8) 0x80));
}

TandemLook::~TandemLook() = default;

juce::Font TandemLook::getLabelFont(juce::Label&) { return uiFont(12.5f, false); }

juce::Label* TandemLook::createSliderTextBox(juce::Slider& slider)
{
    auto* label = LookAndFeel_V4::createSliderTextBox(slider);
    label->setFont(engraved(11.5f, false, 0.06f));
    // Set on the label itself, so it beats the look's Label::textColourId; 0xD9 is about 85 %
    // opaque.
    label->setColour(juce::Label::textColourId, plateInk().withAlpha((juce::uint8) 0xD9));
    label->setJustificationType(juce::Justification::centred);
    return label;
}

void TandemLook::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                  float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto fill = slider.findColour(juce::Slider::rotarySliderFillColourId);
    const bool enabled = slider.isEnabled();
    // The arc starts at the knob's origin (a value of the slider), or at the start of its travel.
    const auto& origin = slider.getProperties()["origin"];
    // The slider's own mapping, skew included, puts the origin on the same 0 to 1 scale as
    // sliderPos; an origin outside the range is clamped to an end.
    const float anchor =
        origin.isVoid() ? 0.0f : (float) juce::jlimit(0.0, 1.0, slider.valueToProportionOfLength((double) origin));

    const float R = (float) juce::jmin(width, height) / 2.0f - 3.0f;
    const juce::Point<float> c((float) x + (float) width / 2.0f, (float) y + (float) height / 2.0f);
    const float span = rotaryEndAngle - rotaryStartAngle;
    // Angles run clockwise from twelve o'clock: 0 gives (0, -1), which is up because y grows
    // downwards.
    auto along = [](float angle) { return juce::Point<float>(std::sin(angle), -std::cos(angle)); };

    // Scale dots; the lit run is the value arc from the anchor.
    const int n = R > 34.0f ? 21 : 11;
    // The 0.001 margin keeps a dot lit that sits exactly on either end, despite float rounding.
    // With 11 dots, anchor 0.5 and sliderPos 0.7, dots 5, 6 and 7 light; with the knob at its
    // anchor showArc keeps them all unlit.
    const float lo = juce::jmin(sliderPos, anchor) - 0.001f, hi = juce::jmax(sliderPos, anchor) + 0.001f;
    const bool showArc = enabled && std::abs(sliderPos - anchor) > 0.004f;
    const auto lit = fill.interpolatedWith(colours::lamp, 0.55f);

    for (int i = 0; i < n; ++i)
    {
        const float t = (float) i / (float) (n - 1);
        const auto p = c + along(rotaryStartAngle + t * span) * (R - 1.5f);
        // Both dot counts are odd, so (n - 1) / 2 is the true middle; the two ends and the middle
        // get larger dots.
        const float d = (i == 0 || i == (n - 1) / 2 || i == n - 1) ? 2.8f : 2.0f;

        if (showArc && t >= lo && t <= hi)
        {
            g.setColour(lit.withAlpha((juce::uint8) 0x59));
            g.fillEllipse(juce::Rectangle<float>(2.6f * d, 2.6f * d).withCentre(p));
            g.setColour(lit);
        }
        else
        {
            g.setColour(plateInk().withAlpha((juce::uint8) 0x73));
        }
        g.fillEllipse(juce::Rectangle<float>(d, d).withCentre(p));
    }

    // Metal cap, faded when disabled.
    const float r = 0.62f * R;
    const auto cap = art::load(TalvoArt::rack_knob_png, TalvoArt::rack_knob_pngSize);
    // This also replaces the alpha left by the last dot's colour, which the image would otherwise
    // be drawn with.
    g.setOpacity(enabled ? 1.0f : 0.6f);
    if (cap.isValid())
        g.drawImageTransformed(cap, squareAt(cap, c, 3.2f * r));
    g.setOpacity(1.0f);

    // Pointer on the cap and a tick just outside it.
    const auto u = along(rotaryStartAngle + sliderPos * span);
    const float T = juce::jmax(0.07f * r, 1.8f);
    g.setColour(enabled ? skinStore().pointerInk : colours::dim);
    g.drawLine({c + u * (0.14f * r), c + u * (0.9f * r)}, T);
    g.drawLine({c + u * (1.04f * r), c + u * (1.24f * r)}, 0.85f * T);
}

void TandemLook::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                                  bool shouldDrawButtonAsDown)
{
    const float w = (float) button.getWidth(), h = (float) button.getHeight();
    const juce::Rectangle<float> B(1.0f, 1.0f, w - 2.0f, h - 2.0f);
    const float H = h - 2.0f;
    const bool on = button.getToggleState();
    const auto tick = button.findColour(juce::ToggleButton::tickColourId);

    // Held and on share the pressed face; the lamp and the brighter text tell them apart.
    const auto face = (shouldDrawButtonAsDown || on)
                          ? art::load(TalvoArt::button_down_png, TalvoArt::button_down_pngSize)
                          : art::load(TalvoArt::button_up_png, TalvoArt::button_up_pngSize);
    art::nine(g, face, B.expanded(1.5f), 22);

    if (shouldDrawButtonAsHighlighted && !on)
    {
        g.setColour(colours::hoverVeil);
        g.fillRoundedRectangle(B.reduced(1.5f), 5.0f);
    }

    // Lamp.
    const float d = juce::jlimit(7.0f, 11.0f, 0.36f * H);
    const juce::Point<float> c(1.0f + juce::jmax(0.55f * H, 12.0f), 1.0f + 0.5f * H);
    const auto K = tick.interpolatedWith(colours::lamp, 0.55f);
    const float S = 0.5f * d / (0.3f * 0.78f);

    const auto lens = art::load(TalvoArt::lamp_off_png, TalvoArt::lamp_off_pngSize);
    g.setOpacity(1.0f); // the hover veil's colour would otherwise fade the lens
    if (lens.isValid())
        g.drawImageTransformed(lens, squareAt(lens, c, S));

    if (on)
    {
        const auto glow = art::load(TalvoArt::lamp_glow_png, TalvoArt::lamp_glow_pngSize);
        if (glow.isValid())
        {
            // The last argument makes the image's alpha a mask for the current colour, so one
            // picture serves any tick colour. The wide, faint halo goes first, under the tight
            // one.
            g.setColour(K.withAlpha((juce::uint8) 0x73));
            g.drawImageTransformed(glow, squareAt(glow, c, 1.7f * S), true);
            g.setColour(K);
            g.drawImageTransformed(glow, squareAt(glow, c, S), true);
        }
        g.setColour(colours::lampSpark);
        g.fillEllipse(juce::Rectangle<float>(0.28f * d, 0.28f * d).withCentre({c.x - 0.08f * d, c.y - 0.1f * d}));
    }

    // Label.
    const float tx = c.x + 0.5f * d + 4.0f;
    // The box ends 7 px short of the button's right edge; the jmax calls hold its width at zero on
    // a button too narrow for text.
    const juce::Rectangle<float> box(tx, 1.0f, juce::jmax(juce::jmax(w - 1.0f - tx, 0.0f) - 6.0f, 0.0f), h - 2.0f);
    const auto text = button.getButtonText().toUpperCase();
    g.setFont(engraved(10.5f, true, 0.14f));
    g.setColour(colours::shadow);
    g.drawText(text, box.translated(0.0f, 1.0f), juce::Justification::centred, true);
    g.setColour(on ? colours::text : colours::dim);
    g.drawText(text, box, juce::Justification::centred, true);
}
} // namespace ui
