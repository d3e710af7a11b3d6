#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Cached layers: parts of a picture that rarely change, drawn once into a software image at the
// display's own pixel density and copied back on every paint.
namespace ui
{
// Device pixels per logical pixel of `g` (never below 0.1).
[[nodiscard]] float pixelScale(juce::Graphics& g);

// A transparent width x height area drawn by `draw` in logical pixels into an ARGB image of
// `scale` pixels per logical pixel; invalid when the area has no pixels.
[[nodiscard]] juce::Image drawLayer(int width, int height, float scale,
                                    const std::function<void(juce::Graphics&)>& draw);
// The same, for a drawing that also writes the layer's pixels itself (`draw` gets the layer too).
[[nodiscard]] juce::Image drawLayer(int width, int height, float scale,
                                    const std::function<void(juce::Graphics&, juce::Image&)>& draw);

// The whole number of `layer`'s pixels per logical pixel when `g` draws `width` x `height`
// logical pixels into all of it, so a fill may write those pixels itself; else 0.
[[nodiscard]] int wholeLayerScale(juce::Graphics& g, const juce::Image& layer, int width, int height);

// Copies a layer drawn at `scale` back at the origin, fully opaque; an invalid layer draws nothing.
void paintLayer(juce::Graphics& g, const juce::Image& layer, float scale);
} // namespace ui
