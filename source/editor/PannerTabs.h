#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The strip above the panner controls: a tab per panner and, between them, the chain that
// links Panner 2 to Panner 1. The editor does the showing; the strip only reports clicks.
class PannerTabs : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit PannerTabs(juce::AudioProcessorValueTreeState& parameters);
    ~PannerTabs() override;

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;

    // Click targets for a strip of the given size, in its own coordinates.
    [[nodiscard]] static int tabWidth(int w) noexcept;
    [[nodiscard]] static juce::Rectangle<int> tabBox(int tab, int w, int h) noexcept;
    [[nodiscard]] static juce::Rectangle<int> chainBand(int w, int h) noexcept;

    std::function<void(int)> onSelect;
    int selected = 0;

private:
    juce::ParameterAttachment linkAttachment;

public:
    bool linked = false; // the strip's copy of "link"

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PannerTabs)
};
