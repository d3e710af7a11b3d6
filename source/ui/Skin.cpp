#include "ui/Skin.h"

#include "ui/Palette.h"

namespace ui
{
RackSkin& skinStore()
{
    static RackSkin skin;
    return skin;
}

void installEditorSkin()
{
    auto& s = skinStore();
    s.enabled = true;
    s.lightPlate = false;
    s.ink = juce::Colour(0xFFF0FCF8);
    s.inkDim = juce::Colour(0xFFBCD8CE);
    s.brandInk = juce::Colour(0xFFFFECC8);
    s.accent = kAccent;
    s.pointerInk = juce::Colour(0xFF1D2420);
    s.plateImage = {};
}
} // namespace ui
