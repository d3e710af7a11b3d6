// The preset bar: arrows, the grouped list, the shown texts and the EDITED mark, and a list that
// is still open when the bar goes away.
#include "editor/PresetBar.h"
#include "processor/GyrelProcessor.h"
#include "ui/Palette.h"
#include "ui/Skin.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace juce
{
// JUCE's own message pump step (juce_events); the tests' build permits no modal loops.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Opens pop-up menus inside a plain component instead of a window of their own, so a list can
// open, be picked from and be dismissed without a window manager.
struct InPlaceMenus : juce::LookAndFeel_V4
{
    // Ignores the options and gives the same parent for each menu, which makes a list an ordinary
    // child of screen.
    juce::Component* getParentComponentForMenuOptions(const juce::PopupMenu::Options&) override { return &screen; }
    juce::Component screen;
};

// Members are destroyed in reverse order, so their order here matters: the bar uses bank, bank
// lives inside proc, and menus must outlast any list drawn with it.
struct Bar : testing::Test
{
    void SetUp() override
    {
        ui::installEditorSkin();
        menus.screen.setSize(1200, 900);
        // JUCE keeps this pointer without owning the object, so TearDown has to clear it before
        // menus is destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel(&menus);
        bar->setSize(300, 40);
    }
    void TearDown() override
    {
        // The bar goes first, then any list left open. The pump then delivers late results while
        // the processor and bank still exist, and before the look and feel is taken away.
        bar.reset();
        juce::PopupMenu::dismissAllActiveMenus();
        pump();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    // Delivers what is queued, such as closed menus' results.
    static void pump()
    {
        // Stops once the queue is empty. The limit of 1000 keeps a message that posts another one
        // from hanging the test.
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
        {
        }
    }

    // Writes the index straight into the state instead of loading a preset, so no parameter values
    // are applied and indices outside the list can be set.
    void setCurrent(int index) { proc.apvts.state.setProperty("preset", index, nullptr); }
    void click(int x) { bar->mouseDown(uitest::mouseAt(*bar, (float) x, 20.0f)); }

    // Counts modal components of the whole process, not of this bar alone, so a list left open by
    // one test would spoil the next one's count.
    static int openMenus() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    InPlaceMenus menus;
    GyrelProcessor proc;
    presets::Bank& bank = proc.bank;
    std::unique_ptr<presets::PresetBar> bar = std::make_unique<presets::PresetBar>(bank, kAccent);
};

// Counts pixels within 6 steps of the colour on each channel, which allows for small rounding
// differences; heavily blended glyph edges may not count.
int countNear(const juce::Image& img, juce::Rectangle<int> area, juce::Colour c)
{
    return uitest::countPixels(img, area,
                               [c](juce::Colour p)
                               {
                                   return std::abs(p.getRed() - c.getRed()) <= 6
                                          && std::abs(p.getGreen() - c.getGreen()) <= 6
                                          && std::abs(p.getBlue() - c.getBlue()) <= 6;
                               });
}
} // namespace

TEST_F(Bar, ArrowZonesStepAndTheMiddleOpensTheList)
{
    ASSERT_EQ(bank.presets.size(), 24u);
    const int w = bar->getWidth();
    struct Case
    {
        int x;
        int expected; // index after the click; -1: the list opens instead
    };
    // At width 300 the left arrow takes x 0 to 29 and the right one 271 to 299; 30 and 270 already
    // open the list. Each boundary is pressed on both sides.
    for (const auto& k :
         {Case{0, 4}, Case{29, 4}, Case{30, -1}, Case{w / 2, -1}, Case{w - 30, -1}, Case{w - 29, 6}, Case{w - 1, 6}})
    {
        SCOPED_TRACE(k.x);
        // Loaded again for each case so that steps don't add up; from 5 neither arrow wraps.
        bank.load(5);
        click(k.x);
        if (k.expected >= 0)
        {
            EXPECT_EQ(bank.current(), k.expected);
            EXPECT_FALSE(bar->menuOpen);
            EXPECT_EQ(openMenus(), 0);
        }
        else
        {
            EXPECT_EQ(bank.current(), 5);
            EXPECT_TRUE(bar->menuOpen);
            EXPECT_EQ(openMenus(), 1);
            // Dismissing gives a result too. Once delivered it must clear menuOpen and load
            // nothing, so the preset stays at 5.
            juce::PopupMenu::dismissAllActiveMenus();
            pump();
            EXPECT_FALSE(bar->menuOpen);
            EXPECT_EQ(bank.current(), 5);
        }
    }
}

TEST_F(Bar, ArrowsWrapAndStepFromAnyIndex)
{
    const int w = bar->getWidth();
    struct Case
    {
        int current, x, expected;
    };
    // Indices past the end step first and then wrap at 24: from 99, forward is 100 mod 24 = 4 and
    // back is 98 mod 24 = 2. Stepping back from -1 is a case of its own, since the same sum would
    // give 22 and not 23.
    const Case cases[]{
        {23, w - 1, 0}, {0, 0, 23},  // wrap both ways
        {-1, w - 1, 0}, {-1, 0, 23}, // none current: first and last
        {24, w - 1, 1}, {24, 0, 23}, // one past the list
        {99, w - 1, 4}, {99, 0, 2},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(juce::String(k.current) + " @ " + juce::String(k.x));
        setCurrent(k.current);
        click(k.x);
        EXPECT_EQ(bank.current(), k.expected);
    }
}

TEST_F(Bar, ShowsTheCurrentPresetAndNothingForAnIndexOutsideTheList)
{
    // Covers x 31 to 268, inside the middle zone, so pixels in the arrow zones are not counted as
    // title text.
    const auto titleArea = juce::Rectangle<int>(31, 17, bar->getWidth() - 62, 22);

    bank.load(3);
    // Called by hand in place of the running timer, so the shown texts are refreshed without
    // waiting.
    bar->timerCallback();
    EXPECT_EQ(bar->titleText(), bank.presets[3].name.toUpperCase());
    EXPECT_EQ(bar->captionText(), bank.presets[3].category.toUpperCase());
    auto img = uitest::renderComponent(*bar);
    EXPECT_GT(countNear(img, titleArea, ui::colours::text), 10);

    for (const int index : {-1, 24, 1000})
    {
        SCOPED_TRACE(index);
        setCurrent(index);
        bar->timerCallback();
        EXPECT_EQ(bar->titleText(), "PRESETS");
        EXPECT_EQ(bar->captionText(), "");
        img = uitest::renderComponent(*bar);
        // The placeholder must differ in colour as well as in wording: no pixel of the normal text
        // colour, only the dim one.
        EXPECT_EQ(countNear(img, titleArea, ui::colours::text), 0);
        EXPECT_GT(countNear(img, titleArea, ui::colours::dim), 10);
    }
}

TEST_F(Bar, TheListGroupsPresetsUnderUpperCaseCategories)
{
    // Categories are deliberately interleaved, so the menu has to gather them. Groups follow the
    // first appearance of each category, and presets keep their bank order within a group.
    presets::Bank own(proc.apvts, {{"Vocals", "Air Lift", {}},
                                   {"Bass", "low Orbit", {}},
                                   {"Vocals", "Wide Double", {}},
                                   {"Drums", "Kick Swirl", {}},
                                   {"Bass", "Sub Sway", {}}});
    presets::PresetBar ownBar(own, kAccent);
    own.load(2);

    juce::StringArray seen;
    const auto menu = ownBar.buildMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            seen.add("# " + item.text);
        else
            seen.add(juce::String(item.itemID) + " " + item.text + (item.isTicked ? " *" : "")
                     + (item.isEnabled ? "" : " (disabled)"));
    }
    // An item's ID is its bank index plus one, whatever its place in the menu: Wide Double has
    // index 2 and ID 3 though it is listed second. JUCE reserves result 0 for a dismissed menu.
    // Only headers are put in upper case, so "low Orbit" stays as it is.
    EXPECT_EQ(seen.joinIntoString(" | "),
              "# VOCALS | 1 Air Lift | 3 Wide Double * | # BASS | 2 low Orbit | 5 Sub Sway | # DRUMS | 4 Kick Swirl"
              " | # USER | 20001 Save preset"
                  + juce::String(juce::CharPointer_UTF8("\xe2\x80\xa6")) + " | 20004 Open preset folder");
}

TEST_F(Bar, AnEmptyBankIgnoresClicks)
{
    presets::Bank none(proc.apvts, {});
    presets::PresetBar emptyBar(none, kAccent);
    emptyBar.setSize(300, 40);
    // One press in each zone: without presets the arrows have nothing to step to, and the middle
    // must not open a list.
    for (const int x : {0, 150, 299})
        emptyBar.mouseDown(uitest::mouseAt(emptyBar, (float) x, 20.0f));
    EXPECT_FALSE(emptyBar.menuOpen);
    EXPECT_EQ(openMenus(), 0);
    EXPECT_EQ(none.current(), -1);
    EXPECT_EQ(emptyBar.titleText(), "PRESETS");
}

TEST_F(Bar, EditedAppearsWithinATickAndGoesWhenTheValueIsMovedBack)
{
    click(bar->getWidth() - 1); // loads the first preset
    ASSERT_EQ(bank.current(), 0);
    bar->timerCallback();
    EXPECT_FALSE(bar->edited);

    auto* width = proc.apvts.getParameter("p1_width");
    // This is the normalised value, the same form setValueNotifyingHost takes, so the parameter
    // can later be put back to exactly what was loaded.
    const float loaded = width->getValue();
    width->setValueNotifyingHost(loaded + 0.1f);
    bar->timerCallback();
    EXPECT_TRUE(bar->edited);
    EXPECT_TRUE(bar->captionText().endsWith("  -  EDITED")) << bar->captionText();

    width->setValueNotifyingHost(loaded);
    bar->timerCallback();
    EXPECT_FALSE(bar->edited);
    EXPECT_FALSE(bar->captionText().contains("EDITED"));

    // Stepping to another preset clears the mark at once.
    width->setValueNotifyingHost(loaded + 0.1f);
    bar->timerCallback();
    ASSERT_TRUE(bar->edited);
    click(bar->getWidth() - 1);
    // No tick runs between the click and this check, so the step itself has to clear the mark.
    EXPECT_FALSE(bar->edited);
}

TEST_F(Bar, AMenuResultIsTakenOnlyWhileTheBarExists)
{
    for (const bool keepBar : {true, false})
    {
        SCOPED_TRACE(keepBar ? "bar kept" : "bar gone");
        // With none current, an ignored result (-1) can be told from a delivered one (4).
        setCurrent(-1);
        bar = std::make_unique<presets::PresetBar>(bank, kAccent);
        bar->setSize(300, 40);
        click(150);
        ASSERT_EQ(openMenus(), 1);

        // The user picks item 5 (preset index 4); the result is delivered by the message loop.
        juce::ModalComponentManager::getInstance()->getModalComponent(0)->exitModalState(5);
        // Destroys the bar between the pick and its delivery, the moment when a callback could
        // still reach for it.
        if (!keepBar)
            bar.reset();
        pump();
        EXPECT_EQ(bank.current(), keepBar ? 4 : -1);
        if (keepBar)
        {
            EXPECT_FALSE(bar->menuOpen);
        }
    }

    // Straight to the result handler, as a late callback would arrive.
    juce::Component::SafePointer<presets::PresetBar> gone(bar.get());
    bar.reset();
    // Item 3 would load index 2; with a null pointer the handler must drop it.
    presets::PresetBar::menuClosed(gone, 3);
    EXPECT_EQ(bank.current(), -1);
}

TEST_F(Bar, AnOpenListIsDismissedWhenTheBarIsHiddenOrDestroyed)
{
    // A bar on no screen counts as hidden: the next tick closes its list.
    click(150);
    ASSERT_EQ(openMenus(), 1);
    ASSERT_FALSE(bar->isShowing());
    bar->timerCallback();
    EXPECT_FALSE(bar->menuOpen);
    EXPECT_EQ(openMenus(), 0);
    // Clears out the first list's result so that it can't arrive while the second list is open and
    // be taken for its own.
    pump();

    click(150);
    ASSERT_EQ(openMenus(), 1);
    bar.reset();
    // Checked before pumping: the bar's destructor has to close the list itself, not leave it to a
    // later message.
    EXPECT_EQ(openMenus(), 0);
    pump();
    EXPECT_EQ(bank.current(), -1);
}
