#pragma once

#include "presets/Bank.h"
#include "presets/UserPresets.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace presets
{
// The header's preset display: category and name of the current preset, arrows that step
// through the factory presets and then the user's own, a click in the middle for the list
// grouped by category with the user's presets under USER (and saving, renaming and deleting
// them), and an "EDITED" mark once a parameter has moved away from the preset. Parameters move
// only through the bank; user presets are files in `store`'s folder.
class PresetBar : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
{
public:
    PresetBar(Bank& bank, juce::Colour accent);
    ~PresetBar() override;

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    // Follows the bank: the current preset and its edited mark. The editor calls it on its tick;
    // the bar's own timer runs only while the list is open.
    void timerCallback() override;

    // Menu item IDs: factory preset index + 1; kUserItem + position in `users`; the actions.
    static constexpr int kUserItem = 10000;
    enum Action
    {
        saveItem = 20001,
        renameItem,
        deleteItem,
        openFolderItem
    };

    // The list as the menu shows it: a header per category (in order of first appearance),
    // item ID = preset index + 1, then USER with the user's presets (those that cannot be read
    // greyed, with the reason) and the actions; the current preset ticked. Reads the folder.
    [[nodiscard]] juce::PopupMenu buildMenu();

    // What a chosen menu item does (also what the arrows and dialogs end in).
    void menuItemChosen(int result);

    // The dialogs, shown inside the editor's window and never waited for.
    void askToSave();
    void askToRename();
    void askToDelete();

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

    presets::UserPresets store;
    std::vector<presets::UserPresets::Entry> users; // as last read from the folder

private:
    // The current factory preset's index, or -1 when none is current or the index is not in the list.
    [[nodiscard]] int shownPreset() const;
    // Where the arrows stand among the factory presets and then the usable user presets, or -1.
    [[nodiscard]] int stepPosition() const;
    [[nodiscard]] std::vector<int> usableUsers() const;
    void step(int delta);
    void loadFromBar(int index);
    void loadUser(const presets::UserPresets::Entry& entry);
    void save(const juce::String& name);
    void showMenu();
    void tell(const juce::String& title, const juce::String& message);
    // Puts a dialog in the editor's window; `done` gets the button's result and the typed name.
    void openDialog(std::unique_ptr<juce::AlertWindow> dialog, std::function<void(int, juce::String)> done);

    juce::String restoreLookedUp; // the user preset whose file a restore made the bar read
    // Dialogs still open; they go with the bar, as they use its look and call back into it.
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetBar)
};
} // namespace presets
