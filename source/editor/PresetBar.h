#pragma once

#include "presets/Bank.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace presets
{
// The header's preset display: category and name of the current factory preset, arrows that
// step through the list, a click in the middle for the list grouped by category, and an
// "EDITED" mark once a parameter has moved away from the preset. Works only through the bank.
class PresetBar : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
{
public:
    PresetBar(Bank& bank, juce::Colour accent);
    ~PresetBar() override;

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void timerCallback() override;

    // The list as the menu shows it: a header per category (in order of first appearance),
    // item ID = preset index + 1, the current preset ticked.
    [[nodiscard]] juce::PopupMenu buildMenu() const;

    // What the display shows: the title line and the caption line above it.
    [[nodiscard]] juce::String titleText() const;
    [[nodiscard]] juce::String captionText() const;

    // Where a closed menu's result lands; a result for a bar that is gone is dropped.
    static void menuClosed(juce::Component::SafePointer<PresetBar> bar, int result);

    Bank& bank;
    juce::Colour accent;
    bool hover = false;
    bool edited = false;
    bool menuOpen = false;
    int shownIndex = -2;

private:
    // The current preset's index, or -1 when none is current or the index is not in the list.
    [[nodiscard]] int shownPreset() const;
    void loadFromBar(int index);
    void showMenu();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBar)
};
} // namespace presets
