#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// The editor's look-and-feel: dotted-scale rotary knobs with a metal cap, lamp push buttons,
// engraved slider text boxes and the rack's colours.
class TandemLook : public juce::LookAndFeel_V4
{
public:
    TandemLook();
    ~TandemLook() override;

    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;
    juce::Font getLabelFont(juce::Label&) override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle,
                          float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox(juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TandemLook)
};
} // namespace ui
