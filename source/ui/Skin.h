#pragma once

#include "ui/Palette.h"

#include <juce_graphics/juce_graphics.h>

namespace ui
{
// The process-wide skin: which inks the painters use. Written by each editor's constructor.
struct RackSkin
{
    bool enabled = false;
    bool lightPlate = false;
    juce::Colour ink = colours::text;
    juce::Colour inkDim = colours::dim;
    juce::Colour brandInk = colours::space;
    juce::Colour accent = colours::bareAccent;
    juce::Colour pointerInk = colours::barePointer;
    juce::Image plateImage;
};

// The single skin record, constructed on first use with the defaults above and never reset.
RackSkin& skinStore();

// Writes every field of the skin with the values the editor installs (dark teal plate).
void installEditorSkin();
} // namespace ui
