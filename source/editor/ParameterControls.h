/*
 * Builds knobs and segmented buttons whose parameter ID, caption, origin and button labels come
 * from the parameter definitions, so the caller supplies just the state, the key and a colour.
 */
#pragma once

#include "processor/Parameters.h"
#include "ui/Knob.h"
#include "ui/Segmented.h"

// Controls bound to a parameter, captioned and labelled from its definition.
namespace editor
{
// The panner overloads build the ID from panner and key but look the definition up by key alone,
// so both panners share one caption and origin.
inline ui::Knob knob(juce::AudioProcessorValueTreeState& state, int panner, params::PannerParam key,
                     juce::Colour colour)
{
    const auto& d = params::def(key);
    return ui::Knob(state, params::id(panner, key), d.editorCaption(), colour, d.origin);
}

inline ui::Knob knob(juce::AudioProcessorValueTreeState& state, params::GlobalParam key, juce::Colour colour)
{
    const auto& d = params::def(key);
    return ui::Knob(state, params::id(key), d.editorCaption(), colour, d.origin);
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
