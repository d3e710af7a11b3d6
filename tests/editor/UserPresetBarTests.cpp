// The preset bar with the user's own presets: the USER part of the list, the arrows' order, the
// EDITED mark, and saving, replacing, renaming and deleting through the bar's dialogs.
#include "editor/PresetBar.h"
#include "presets/PresetTestSupport.h"
#include "presets/UserPresetTestSupport.h"
#include "processor/GyrelProcessor.h"
#include "ui/Palette.h"
#include "ui/Skin.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

// Xlib's, declared here: its header's macros (None, Bool, Status) collide with GoogleTest's names.
extern "C" int (*XSetErrorHandler(int (*handler)(struct _XDisplay*, void*)))(struct _XDisplay*, void*);

namespace juce
{
// JUCE's own message pump step (juce_events); the tests' build permits no modal loops.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

using namespace presettest;

namespace
{
struct MenuRow
{
    juce::String text;
    int id = 0;
    bool header = false, enabled = true, ticked = false;
};

juce::MemoryBlock fileBytes(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

std::vector<MenuRow> rows(const juce::PopupMenu& menu)
{
    std::vector<MenuRow> out;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        out.push_back({item.text, item.itemID, item.isSectionHeader, item.isEnabled, item.isTicked});
    }
    return out;
}

struct UserBar : testing::Test
{
    void SetUp() override
    {
        // An AlertWindow gets a window of its own before it moves into the editor's; Xlib's default
        // handler ends the process on the errors a bare X server (no window manager) then raises.
        // JUCE installs a tolerant one only in its own apps.
        XSetErrorHandler([](_XDisplay*, void*) { return 0; });
        ui::installEditorSkin();
        window.setSize(800, 500);
        window.addAndMakeVisible(*bar);
        bar->setBounds(250, 10, 300, 40);
    }
    void TearDown() override
    {
        bar.reset();
        window.deleteAllChildren();
        pump();
    }

    static void pump()
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
        {
        }
    }

    void click(int x) { bar->mouseDown(uitest::mouseAt(*bar, (float) x, 20.0f)); }
    void left() { click(5); }
    void right() { click(bar->getWidth() - 5); }
    juce::String shown() const { return bar->captionText() + " / " + bar->titleText(); }

    void saveState(const juce::String& name)
    {
        juce::MemoryBlock state;
        proc.getStateInformation(state);
        ASSERT_EQ(store.save(name, state), "");
    }

    // The dialog on top in the editor's window, or null.
    juce::AlertWindow* dialog() const
    {
        for (int i = window.getNumChildComponents(); --i >= 0;)
            if (auto* d = dynamic_cast<juce::AlertWindow*>(window.getChildComponent(i)))
                return d;
        return nullptr;
    }
    // Presses the dialog's button that returns `button`, after typing `name` when it asks for one.
    void answer(int button, const juce::String& name = {})
    {
        auto* d = dialog();
        ASSERT_NE(d, nullptr);
        if (auto* field = d->getTextEditor("name"))
            field->setText(name);
        d->exitModalState(button);
        pump();
    }

    const ScopedDataHome home; // before the bar: it finds its folder when it is made
    const presets::UserPresets store;
    juce::Component window;
    GyrelProcessor proc;
    std::unique_ptr<presets::PresetBar> bar = std::make_unique<presets::PresetBar>(proc.bank, kAccent);
};
} // namespace

TEST_F(UserBar, UserPresetsFollowTheFactoryGroupsUnderUser)
{
    saveState("Pad");
    saveState("air");
    ASSERT_TRUE(home.presets().getChildFile("Notes.gyrelpreset").replaceWithText("not a preset"));

    auto list = rows(bar->buildMenu());
    std::vector<juce::String> headers;
    for (const auto& r : list)
        if (r.header)
            headers.push_back(r.text);
    ASSERT_EQ(headers.size(), 10u);
    EXPECT_EQ(headers.front(), "START");
    EXPECT_EQ(headers.back(), "USER") << "after every factory group";

    const auto user = std::find_if(list.begin(), list.end(), [](const MenuRow& r) { return r.text == "USER"; });
    std::vector<juce::String> below;
    for (auto it = std::next(user); it != list.end(); ++it)
        below.push_back(it->text + (it->enabled ? "" : " [off]"));
    const juce::String ellipsis(juce::CharPointer_UTF8("\xe2\x80\xa6"));
    EXPECT_EQ(below, (std::vector<juce::String>{"air", "Notes  (not a Gyrel preset) [off]", "Pad",
                                                "Save preset" + ellipsis, "Open preset folder"}));

    // Picking one loads it; the list then ticks it and offers to rename or delete it.
    const auto pad = std::find_if(list.begin(), list.end(), [](const MenuRow& r) { return r.text == "Pad"; });
    bar->menuItemChosen(pad->id);
    EXPECT_EQ(shown(), "USER / PAD");
    list = rows(bar->buildMenu());
    std::vector<juce::String> ticked, actions;
    for (const auto& r : list)
    {
        if (r.ticked)
            ticked.push_back(r.text);
        if (r.id > presets::PresetBar::kUserItem + 1000)
            actions.push_back(r.text);
    }
    EXPECT_EQ(ticked, std::vector<juce::String>{"Pad"});
    EXPECT_EQ(actions, (std::vector<juce::String>{"Save preset" + ellipsis, "Rename \"Pad\"" + ellipsis,
                                                  "Delete \"Pad\"" + ellipsis, "Open preset folder"}));
    // Factory presets stay read-only: with one current there is nothing to rename or delete.
    bar->menuItemChosen(1);
    for (const auto& r : rows(bar->buildMenu()))
        EXPECT_FALSE(r.text.startsWith("Rename") || r.text.startsWith("Delete")) << r.text;
}

TEST_F(UserBar, ArrowsStepThroughFactoryThenUserPresets)
{
    param(proc, "p1_width").setValueNotifyingHost(0.2f);
    saveState("B");
    param(proc, "p1_width").setValueNotifyingHost(0.7f);
    saveState("A");
    ASSERT_TRUE(home.presets().getChildFile("Broken.gyrelpreset").create()); // skipped by the arrows

    left(); // from no preset: the last of all
    EXPECT_EQ(shown(), "USER / B");
    EXPECT_NEAR(param(proc, "p1_width").getValue(), 0.2f, 1e-6f);
    struct Step
    {
        bool forward;
        const char* expected;
    };
    for (const auto& s : std::vector<Step>{{false, "USER / A"},
                                           {false, "MIX BUS / SUBTLE AIR"},
                                           {true, "USER / A"},
                                           {true, "USER / B"},
                                           {true, "START / DEFAULT"},
                                           {false, "USER / B"}})
    {
        s.forward ? right() : left();
        EXPECT_EQ(shown(), s.expected);
    }

    // A preset whose file vanished in the meantime: the arrows go on from the factory list's end.
    ASSERT_EQ(store.remove("B"), "");
    right();
    EXPECT_EQ(shown(), "START / DEFAULT");
}

TEST_F(UserBar, EditedMarkWorksForUserPresets)
{
    param(proc, "p1_depth").setValueNotifyingHost(0.3f);
    saveState("Mine");
    bar->menuItemChosen(1); // Default, the first: one step back is the last of all
    left();
    ASSERT_EQ(shown(), "USER / MINE");
    auto& depth = param(proc, "p1_depth");
    bar->timerCallback();
    EXPECT_EQ(bar->captionText(), "USER");
    depth.setValueNotifyingHost(0.5f);
    bar->timerCallback();
    EXPECT_EQ(bar->captionText(), "USER  -  EDITED");
    depth.setValueNotifyingHost(0.3f);
    bar->timerCallback();
    EXPECT_EQ(bar->captionText(), "USER");

    // A reopened session names the preset; the bar reads its file once and the mark works again.
    GyrelProcessor reopened;
    depth.setValueNotifyingHost(0.5f);
    restore(reopened, saved(proc));
    presets::PresetBar other(reopened.bank, kAccent);
    other.timerCallback();
    EXPECT_EQ(other.captionText(), "USER  -  EDITED");
    EXPECT_EQ(other.titleText(), "MINE");
    param(reopened, "p1_depth").setValueNotifyingHost(0.3f);
    other.timerCallback();
    EXPECT_EQ(other.captionText(), "USER");
}

TEST_F(UserBar, SavingAsksForANameAndConfirmsAReplacement)
{
    param(proc, "p1_width").setValueNotifyingHost(0.25f);
    const auto file = home.presets().getChildFile("Wide.gyrelpreset");

    bar->askToSave();
    answer(1, "../Wide"); // refused, with a message
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getName(), "Cannot save the preset");
    answer(1);
    EXPECT_FALSE(home.root.getChildFile("TALVO/Gyrel/Wide.gyrelpreset").exists());

    bar->askToSave();
    answer(0, "Wide"); // cancelled
    EXPECT_FALSE(file.exists());

    bar->askToSave();
    const auto state = saved(proc);
    answer(1, "  Wide ");
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(fileBytes(file), state) << "the file is the plug-in's state as it was saved";
    EXPECT_EQ(shown(), "USER / WIDE");
    bar->timerCallback();
    EXPECT_EQ(bar->captionText(), "USER") << "what was just saved is not edited";

    // The name exists: the bar asks before replacing.
    param(proc, "p1_width").setValueNotifyingHost(0.75f);
    const auto changed = saved(proc);
    bar->askToSave();
    answer(1, "Wide");
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getName(), "Replace preset");
    answer(0);
    EXPECT_EQ(fileBytes(file), state);
    bar->askToSave();
    answer(1, "Wide");
    answer(1);
    EXPECT_EQ(fileBytes(file), changed);
    EXPECT_EQ(dialog(), nullptr);

    // A dialog still open when the editor closes goes with the bar, and nothing is written.
    bar->askToSave();
    ASSERT_NE(dialog(), nullptr);
    bar.reset();
    pump();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F(UserBar, RenameAndDeleteActOnTheCurrentUserPreset)
{
    saveState("Old");
    saveState("Other");
    const auto menu = bar->buildMenu();                 // opening the list reads the folder
    bar->menuItemChosen(presets::PresetBar::kUserItem); // "Old", first by name
    ASSERT_EQ(shown(), "USER / OLD");

    bar->askToRename();
    answer(1, "Other"); // taken: refused with a message, nothing moves
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getName(), "Cannot rename the preset");
    answer(1);
    EXPECT_TRUE(store.exists("Old"));

    bar->askToRename();
    answer(1, "New");
    EXPECT_FALSE(store.exists("Old"));
    EXPECT_TRUE(store.exists("New"));
    EXPECT_EQ(shown(), "USER / NEW");

    bar->askToDelete();
    answer(0);
    EXPECT_TRUE(store.exists("New"));
    bar->askToDelete();
    answer(1);
    EXPECT_FALSE(store.exists("New"));
    EXPECT_TRUE(store.exists("Other"));
    EXPECT_EQ(shown(), " / PRESETS");
}
