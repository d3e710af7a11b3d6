#pragma once

#include <juce_graphics/juce_graphics.h>

// Surfaces of the rack. All draw with the current Graphics state and leave colour, fill and font
// changed; only paintWood saves and restores the state (for its clip).
namespace ui
{
// Engraved text: a dark copy 1 px lower, then the text. No ellipsis.
void plateText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, juce::Justification j,
               juce::Font f, juce::Colour c);

// Powder-coated metal; the seed picks which part of the grain shows, the tint how dark the veil is.
void paintBrushed(juce::Graphics& g, juce::Rectangle<float> r, juce::Colour tint, int seed);

// Alpha of the black veil paintBrushed lays over the grain for a tint (0 .. 0.6).
[[nodiscard]] float brushedVeilAlpha(juce::Colour tint);

// A wooden side cheek; the seed picks which stretch of the strip shows.
void paintWood(juce::Graphics& g, juce::Rectangle<float> r, int seed);

// A rack-ear mounting slot with its screw, centred on `centre`.
void rackSlot(juce::Graphics& g, juce::Point<float> centre);

// A section outline with an optional accent bar, title and subtitle (both upper-cased). A
// subtitle that does not fit beside the title is left out whole.
void paintSection(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, const juce::String& subtitle,
                  juce::Colour accent);
} // namespace ui
