#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui
{
// The rack's type: the platform's default sans-serif at the given height.
juce::Font uiFont(float height, bool bold);

// uiFont with extra letter spacing, for engraved captions.
juce::Font engraved(float height, bool bold, float kerning);

// Width of a string's glyph bounds in the given font (whitespace included).
float textWidth(const juce::Font& font, const juce::String& text);

// Engraved-text inks of the installed skin; the kit's text colours before a skin is installed.
juce::Colour plateInk();
juce::Colour plateInkDim();
} // namespace ui
