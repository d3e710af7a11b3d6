#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace ui
{
// A panner position as drawn: points outside the unit disc go onto its rim, and a non-finite
// reading is drawn at the centre.
[[nodiscard]] inline juce::Point<float> limitToDisc(juce::Point<float> q)
{
    if (!std::isfinite(q.x) || !std::isfinite(q.y))
        return {};
    const float len = std::hypot(q.x, q.y);
    return len > 1.0f ? q / len : q;
}
} // namespace ui
