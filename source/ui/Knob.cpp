/*
 * Binds a slider to a parameter and draws a caption over it. The constructor attaches the
 * parameter before setting up the slider's look and gestures. Layout keeps the top strip free of
 * the slider, and the knob paints its caption there itself.
 */
#include "ui/Knob.h"

#include "ui/Painters.h"
#include "ui/Type.h"

namespace ui
{
Knob::Knob(juce::AudioProcessorValueTreeState& state, const juce::String& paramID, const juce::String& captionText,
           juce::Colour colour, std::optional<float> origin)
    : caption(captionText)
{
    auto* parameter = state.getParameter(paramID);
    if (parameter != nullptr)
        attachment = std::make_unique<juce::SliderParameterAttachment>(*parameter, slider, state.undoManager);

    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    // Angles run clockwise from the top, so the travel covers 270 degrees, from lower left to
    // lower right, and a drag stops at either end.
    slider.setRotaryParameters(1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    slider.setColour(juce::Slider::rotarySliderFillColourId, colour);
    slider.setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    // A plain drag of 220 px covers the whole range; with Shift held it takes 2200.
    slider.setMouseDragSensitivity(220);
    // This tests whether an origin was given, so an origin of 0 still counts.
    if (origin)
        slider.getProperties().set("origin", (double) *origin);

    // The parameter's default is normalised to 0..1, while the slider works in the parameter's own
    // units.
    if (parameter != nullptr)
        slider.setDoubleClickReturnValue(true, (double) parameter->convertFrom0to1(parameter->getDefaultValue()),
                                         juce::ModifierKeys::altModifier);

    addAndMakeVisible(slider);
}

// The wheel's gesture ends while the attachment that reports it is still there.
Knob::~Knob() { slider.endWheelGesture(); }

void Knob::resized()
{
    const int w = getWidth(), h = getHeight();
    // A knob 100 px tall gives the slider 82, its value box included; one under 18 px leaves it no
    // height.
    const int top = juce::jmin(18, h);
    slider.setTextBoxStyle(juce::Slider::TextBoxBelow, false, w, 18);
    slider.setBounds(0, top, w, h - top);
}

void Knob::paint(juce::Graphics& g)
{
    const auto ink =
        isEnabled() ? plateInk().withAlpha((juce::uint8) 0xE6) : plateInkDim().withAlpha((juce::uint8) 0x80);
    plateText(g, caption.toUpperCase(), {0.0f, 0.0f, (float) getWidth(), (float) juce::jmin(getHeight(), 16)},
              juce::Justification::centred, engraved(10.0f, true, 0.2f), ink);
}
} // namespace ui
