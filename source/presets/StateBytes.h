#pragma once

#include "presets/Preset.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace presets
{
// The root element of the plug-in's saved state, and so of every user preset file.
inline constexpr const char* kStateType = "TALVOGyrelState";

// True when the whole text is one number that a float can hold. The framework reads "nan" and
// "inf" as such and "abc" or "" as 0, and a NaN passes a parameter's range limits unchanged.
[[nodiscard]] bool isFiniteNumber(const juce::String& text);

// The saved state as XML when the bytes are one of ours (root named kStateType, any case), else
// nullptr. Refuses what the framework's reader would mishandle.
[[nodiscard]] std::unique_ptr<juce::XmlElement> readStateXml(const void* data, int sizeInBytes);

// A cheap first look at the opening bytes of a file: true when they may start one of our states
// (the binary wrapper's magic, then XML whose root is ours). Only readStateXml decides.
[[nodiscard]] bool looksLikeState(const void* data, size_t sizeInBytes);

// The preset a saved state gives: every parameter value it holds, in its order. The caller has
// checked that the XML is ours.
[[nodiscard]] Preset presetFromState(const juce::XmlElement& state, const juce::String& category,
                                     const juce::String& name);
} // namespace presets
