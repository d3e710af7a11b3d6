#pragma once

#include <juce_graphics/juce_graphics.h>

// Fills JUCE's software renderer spends most of a first paint on, written for the one case each
// layer needs and giving the very pixels JUCE gives.
namespace ui
{
// Blends `gradient` (linear, in logical units) over `area` of the ARGB `image`, which holds
// `scale` whole pixels per unit: what a Graphics on `image` with that scale would draw filling
// a shape that covers each pixel of `area` wholly (scale a whole number, `area` in its pixels).
void blendLinearGradient(juce::Image& image, const juce::ColourGradient& gradient, int scale,
                         const juce::RectangleList<int>& area);

// Draws `source` (ARGB) through `transform` (device pixels; a scale and a translation only) at
// `opacity`, resampled above the lowest quality, into the ARGB `image` where `clip` (its edge
// table in `image`'s pixels) lets it: the pixels JUCE's software renderer draws with that clip.
// Returns false, drawing nothing, for a transform or format it does not take.
bool drawStretched(juce::Image& image, const juce::Image& source, const juce::AffineTransform& transform, float opacity,
                   juce::EdgeTable clip);
} // namespace ui
