#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The sizes the window can be shown at, in percent of its 1472 x 730 layout. The session keeps
// the chosen one with its state and the user's settings keep one for new windows; anything else
// found there (an older state without it, a damaged file) means 100 %.
namespace windowscale
{
inline constexpr std::array<int, 6> kSteps{75, 85, 100, 125, 150, 200};
inline constexpr int kNormal = 100;
// The saved state's root attribute that holds the session's step.
inline constexpr const char* kStateAttribute = "editor_scale";

// Where `percent` is in kSteps, or -1.
[[nodiscard]] constexpr int indexOf(int percent) noexcept
{
    for (int i = 0; i < (int) kSteps.size(); ++i)
        if (kSteps[(size_t) i] == percent)
            return i;
    return -1;
}

[[nodiscard]] constexpr bool isStep(int percent) noexcept { return indexOf(percent) >= 0; }

// The step a text names ("150"), or 0 when it names none: only plain digits count.
[[nodiscard]] inline int fromText(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || trimmed.length() > 4 || !trimmed.containsOnly("0123456789"))
        return 0;
    const int percent = trimmed.getIntValue();
    return isStep(percent) ? percent : 0;
}

// The step `steps` places up or down from `percent`, held at the ends; a percent that is no step
// moves from 100 %.
[[nodiscard]] constexpr int stepped(int percent, int steps) noexcept
{
    int at = (isStep(percent) ? indexOf(percent) : indexOf(kNormal)) + steps;
    at = at < 0 ? 0 : (at >= (int) kSteps.size() ? (int) kSteps.size() - 1 : at);
    return kSteps[(size_t) at];
}
} // namespace windowscale
