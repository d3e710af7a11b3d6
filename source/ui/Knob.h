#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/FineSlider.h"

#include <optional>

namespace ui
{
// A captioned rotary knob bound to one parameter of the tree. Double-click or alt-click returns
// it to the parameter's default; Shift-drag and Shift-wheel turn it finely. Its value arc starts
// at `origin` (in the parameter's units), or at the start of the range when there is none. With
// an unknown parameter ID it still works, unbound.
class Knob : public juce::Component
{
public:
    Knob(juce::AudioProcessorValueTreeState& state, const juce::String& paramID, const juce::String& caption,
         juce::Colour colour, std::optional<float> origin);
    ~Knob() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    FineSlider slider;
    juce::String caption;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Knob)
};
} // namespace ui
