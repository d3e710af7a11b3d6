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
// The sphere view: its panel, the sphere's body, the markers' glint and the glass over it all.
inline const juce::Colour sphereLip{0x1AFFFFFF};    // faint light under the panel's edge
inline const juce::Colour sphereBezel{0xFF050605};  // the panel's dark bezel
inline const juce::Colour sphereTop{0xFF0B0807};    // the panel at its top, before the accent's tint
inline const juce::Colour sphereBottom{0xFF030303}; // the panel at its bottom
inline const juce::Colour sphereShade{0xB2000000};  // shade under the panel's top edge
inline const juce::Colour sphereLit{0xFF2A2416};    // the sphere's body: its lit side
inline const juce::Colour sphereBody{0xFF12100B};   // the sphere's body: its middle
inline const juce::Colour sphereDark{0xFF070605};   // the sphere's body: its far side
inline const juce::Colour markerGlint{0xB2FFFFFF};  // a panner marker's highlight
inline const juce::Colour glassSheen{0x17FFFFFF};   // the glass's sheen from the top left
inline const juce::Colour glassEdge{0x0FFFFFFF};    // the glass's outline
} // namespace ui::colours

// Per-signal colours of the editor.
inline const juce::Colour kAccent{0xFFFFBE55};
inline const juce::Colour kP[2]{juce::Colour{0xFF6FD3F5}, juce::Colour{0xFFFFB347}};
inline const juce::Colour kDirect{0xFFEEE2C9};
inline const juce::Colour kDyn{0xFFFF8A6B};
inline const juce::Colour kTrig{0xFFC79BF2};
