#include "editor/PresetBar.h"

namespace presets
{
// placeholder until the real view lands
PresetBar::PresetBar(Bank& b, juce::Colour c)
    : bank(b)
    , accent(c)
{
}

PresetBar::~PresetBar() = default;

void PresetBar::timerCallback() {}
} // namespace presets
