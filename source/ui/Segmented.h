#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ui
{
// A row of push-button segments bound to a choice parameter. A click on another segment sets
// the parameter as one gesture; the selection follows the parameter, not the click.
class Segmented : public juce::Component, public juce::SettableTooltipClient
{
public:
    Segmented(juce::RangedAudioParameter& parameter, const juce::StringArray& labels, juce::Colour colour);
    // Bound to the tree's parameter `paramID`, which must exist.
    Segmented(juce::AudioProcessorValueTreeState& state, const juce::String& paramID, const juce::StringArray& labels,
              juce::Colour colour);
    ~Segmented() override;

    void paint(juce::Graphics&) override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;

    // Index of the segment under x (in local pixels), clamped to the segments.
    [[nodiscard]] int indexAt(int x) const;

    std::function<void(int)> onChange;
    juce::StringArray labels;
    juce::Colour colour;
    int selected = 0;
    int hovered = -1;

private:
    void setHovered(int index);

    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Segmented)
};
} // namespace ui
