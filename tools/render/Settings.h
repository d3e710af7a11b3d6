#pragma once

#include "presets/UserPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace presets
{
class Bank;
}

// Turning what a user types on the command line into parameter values and presets.
namespace render
{
// A value for one parameter, in its own units. When `error` is set, nothing may be applied;
// `warning` says what was changed on the way (a value limited to the range).
struct ParsedValue
{
    float value = 0.0f;
    juce::String error;
    juce::String warning;
};

// Reads a value as the plug-in's own text entry does: a number in the parameter's units
// (optionally with its unit, "35 ms", "1.5 kHz"), a choice name ("Gyrel", "1 bar"), "On"/"Off"
// for switches, or any text the parameter shows for a value ("L 35", "Off", "Comp 40"). A value
// outside the range is limited, with a warning.
ParsedValue parseValue(const juce::RangedAudioParameter& p, const juce::String& text);

// Up to three candidates closest to `wanted`, for "did you mean" hints.
juce::StringArray closest(const juce::String& wanted, const juce::StringArray& candidates);

// A preset by index, "Category: Name" or name, ignoring case; -1 and `error` when there is none.
// `others` are further names (the user's presets) offered as suggestions.
int findPreset(const presets::Bank& bank, const juce::String& wanted, juce::String& error,
               const juce::StringArray& others = {});

// A user preset in `store` by "User: Name" or name, ignoring case; -1 when there is none.
int findUserPreset(const std::vector<presets::UserPresets::Entry>& users, const juce::String& wanted);

// The parameter's current value, range and value texts, one line per parameter, for --list-params.
juce::String describe(const juce::RangedAudioParameter& p);
} // namespace render
