#pragma once

#include "processor/Parameters.h"
#include "ui/Knob.h"
#include "ui/Segmented.h"

// Controls bound to a parameter, captioned and labelled from its definition.
namespace editor
{
inline ui::Knob knob(juce::AudioProcessorValueTreeState& state, int panner, params::PannerParam key,
                     juce::Colour colour, bool bipolar)
{
    return ui::Knob(state, params::id(panner, key), params::def(key).editorCaption(), colour, bipolar);
}

inline ui::Knob knob(juce::AudioProcessorValueTreeState& state, params::GlobalParam key, juce::Colour colour,
                     bool bipolar)
{
    return ui::Knob(state, params::id(key), params::def(key).editorCaption(), colour, bipolar);
}

inline ui::Segmented segments(juce::AudioProcessorValueTreeState& state, int panner, params::PannerParam key,
                              juce::Colour colour)
{
    return ui::Segmented(state, params::id(panner, key), params::buttons(params::def(key)), colour);
}

inline ui::Segmented segments(juce::AudioProcessorValueTreeState& state, params::GlobalParam key, juce::Colour colour)
{
    return ui::Segmented(state, params::id(key), params::buttons(params::def(key)), colour);
}
} // namespace editor
