#pragma once

#include "ui/Knob.h"
#include "ui/Segmented.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The controls that edit one panner. Not a component: the editor adds them as its own children
// and places the trigger row; this class lays out the motion area and decides what is visible,
// enabled and dimmed for the panner's mode, trigger and link.
class PannerControls
{
public:
    PannerControls(juce::AudioProcessorValueTreeState& parameters, int index, juce::Colour colour);

    // The 17 controls, motion area first, then the trigger row.
    [[nodiscard]] std::vector<juce::Component*> all();

    void layoutMotion(juce::Rectangle<int> area);

    // Follows mode, trigger and link; does nothing while this set is hidden.
    void update(bool linked);

    const int index;

    ui::Segmented mode;
    ui::Segmented path;
    ui::Segmented shape;
    ui::Segmented trigger;
    juce::ToggleButton reverse{"REVERSE"};
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> reverseAttachment;
    ui::Knob rate;
    ui::Knob div;
    ui::Knob offset;
    ui::Knob width;
    ui::Knob depth;
    ui::Knob center;
    ui::Knob frontBack;
    ui::Knob distance;
    ui::Knob predelay;
    ui::Knob modDelay;
    ui::Knob sens;
    ui::Knob trigHp;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PannerControls)
};
