#pragma once

#include <juce_core/juce_core.h>

namespace sphere
{
struct PannerPicture;

// What the text panel beside the sphere says about a panner; the second line may be empty.
struct Lines
{
    juce::String first, second;
};
[[nodiscard]] Lines describe(const PannerPicture& panner);

// The hint under the panel for the panner the editor shows (0 or 1).
[[nodiscard]] juce::String dragHint(int selected);
} // namespace sphere
