#pragma once

#include <juce_graphics/juce_graphics.h>

// Named colours of the rack, in one place. ARGB.
namespace ui::colours
{
inline const juce::Colour text{0xFFEEE2C9};    // default text, labels, menus
inline const juce::Colour dim{0xFFA69A87};     // secondary text
inline const juce::Colour lamp{0xFFFFB84D};    // lamp and value-arc glow
inline const juce::Colour copper{0xFFC8925E};  // highlights, arrows, outlines
inline const juce::Colour border{0xFF38332D};  // panner tab borders
inline const juce::Colour well{0xFF0A0A0A};    // text-editor background
inline const juce::Colour master{0xFFD9B98C};  // output and master controls
inline const juce::Colour space{0xFF6EC8FF};   // spatial accents
inline const juce::Colour compare{0xFFFF6B5B}; // the compare control
} // namespace ui::colours

// Per-signal colours of the editor.
inline const juce::Colour kAccent{0xFFFFBE55};
inline const juce::Colour kP[2]{juce::Colour{0xFF6FD3F5}, juce::Colour{0xFFFFB347}};
inline const juce::Colour kDirect{0xFFEEE2C9};
inline const juce::Colour kDyn{0xFFFF8A6B};
inline const juce::Colour kTrig{0xFFC79BF2};
