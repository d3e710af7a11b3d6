#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace presets
{
// One parameter value of a preset, in the parameter's own units (choice index, 0/1, %, Hz, dB, ms).
struct Value
{
    juce::String id;
    float value = 0.0f;
};

// A factory preset states only what it changes; loading starts from the defaults.
struct Preset
{
    juce::String category;
    juce::String name;
    std::vector<Value> values; // applied in this order

    // As hosts list it: "Category: Name".
    [[nodiscard]] juce::String fullName() const { return category + ": " + name; }
};
} // namespace presets
