#pragma once

#include <juce_graphics/juce_graphics.h>

// The two image primitives every painter builds on. Art is prepared at twice its drawn size.
namespace art
{
// Draws `image` into `dest` as nine pieces; `border` is in image pixels (half of it on screen).
// Sets the opacity to 1 and leaves it there.
void nine(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> dest, int border);

// Fills `area` with `image` at half size, repeated from `origin`. The image fill stays set.
void tile(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, juce::Point<float> origin);

// An embedded image through JUCE's image cache, decoded once per cache lifetime.
juce::Image load(const char* data, int size);
} // namespace art
