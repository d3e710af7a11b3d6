/*
 * Holds the one skin record in a function-local static, so it exists whoever asks first;
 * installing again writes the same values.
 */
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
    s.ink = colours::plateInkOnDark;
    s.inkDim = colours::plateInkDimOnDark;
    s.brandInk = colours::brandOnDark;
    s.accent = kAccent;
    s.pointerInk = colours::pointerOnDark;
    s.plateImage = {};
}
} // namespace ui
