#pragma once

#include "presets/Bank.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace presets
{
// placeholder until the real view lands
class PresetBar : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    PresetBar(Bank& bank, juce::Colour accent);
    ~PresetBar() override;

private:
    void timerCallback() override;

    Bank& bank;
    juce::Colour accent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBar)
};
} // namespace presets
