#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ui
{
// The process-wide skin: which inks the painters use. Written by each editor's constructor.
struct RackSkin
{
    bool enabled = false;
    bool lightPlate = false;
    juce::Colour ink{0xFFEEE2C9};
    juce::Colour inkDim{0xFFA69A87};
    juce::Colour brandInk{0xFF6EC8FF};
    juce::Colour accent{0xFFFF4A2A};
    juce::Colour pointerInk{0xFFF2EBDC};
    juce::Image plateImage;
};

// The single skin record, constructed on first use with the defaults above and never reset.
RackSkin& skinStore();

// Writes every field of the skin with the values the editor installs (dark teal plate).
void installEditorSkin();
} // namespace ui
