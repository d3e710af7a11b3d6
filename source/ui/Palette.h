#pragma once

#include <juce_graphics/juce_graphics.h>

// Named colours of the rack, in one place. ARGB.
namespace ui::colours
{
// Light and shade laid over the plate and the controls.
inline const juce::Colour shadow{0x8C000000};      // engraved text's shadow, grooves, the plate's bottom edge
inline const juce::Colour recess{0x59000000};      // unlit tab faces, the plate's side lines, a wood cheek's foot
inline const juce::Colour rim{0x80000000};         // rack slots' shadow, a wood cheek's outline
inline const juce::Colour plateShade{0x4C000000};  // the plate's shading at its far corner
inline const juce::Colour sheen{0x0DFFFFFF};       // the plate's shading at its lit corner, a selector's lower lip
inline const juce::Colour plateEdge{0x2EFFFFFF};   // the plate's top edge
inline const juce::Colour grooveLight{0x1AFFFFFF}; // the highlight under a section's groove
inline const juce::Colour powderSheen{0x09FFFFFF}; // powder coat, top
inline const juce::Colour powderShade{0x38000000}; // powder coat, bottom
inline const juce::Colour slotHole{0xFF060607};    // a rack slot
inline const juce::Colour slotLip{0x1FFFFFFF};     // a rack slot's lower lip
inline const juce::Colour hoverVeil{0x0AFFFFFF};   // a button or segment under the mouse
inline const juce::Colour lampSpark{0xB2FFFFFF};   // the glint on a lit lamp

// Wells and fills.
inline const juce::Colour displayWell{0xFF0B0A09}; // the preset display
inline const juce::Colour selectorWell{0xFF0B0B0C};
inline const juce::Colour meterWell{0xFF070707};
inline const juce::Colour comboFill{0xFF111112};
inline const juce::Colour popupFill{0xFF1A1A1B}; // menus and tooltips
inline const juce::Colour appFrame{0xFF1B1D20};  // the Standalone app's window and transport bar

// Meter segments by level: clipping and below the top 6 dB (between them they light in `lamp`).
inline const juce::Colour meterHot{0xFFFF4B3A};
inline const juce::Colour meterCool{0xFF9BE06A};

// The skin's inks: as the editor installs them on its dark plate, and before any editor has.
inline const juce::Colour plateInkOnDark{0xFFF0FCF8};
inline const juce::Colour plateInkDimOnDark{0xFFBCD8CE};
inline const juce::Colour brandOnDark{0xFFFFECC8};
inline const juce::Colour pointerOnDark{0xFF1D2420};
inline const juce::Colour bareAccent{0xFFFF4A2A};
inline const juce::Colour barePointer{0xFFF2EBDC};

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
