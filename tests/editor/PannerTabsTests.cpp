// The tab strip: choosing a panner, the link chain, and which panner the window opens on.
#include "EditorTestSupport.h"
#include "ui/UiTestSupport.h"

namespace
{
using PannerTabsClicks = editortest::EditorFixture;

// Sends a press with no release, so these tests hold the strip to acting on mouseDown alone. The
// default y of 19 is the middle of rows 6 to 31, where the chain is drawn.
void click(PannerTabs& tabs, int x, int y = 19) { tabs.mouseDown(uitest::mouseAt(tabs, (float) x, (float) y)); }
} // namespace

TEST_F(PannerTabsClicks, ChainTogglesLinkAsOneGestureAndKeepsTheSelection)
{
    // Set before open() because the editor takes its first tab from here. Starting on 1 rather
    // than 0 lets the later check tell a kept selection from one that was reset.
    processor.selectedPanner = 1;
    auto editor = open();
    auto& tabs = editor->panner.tabs;
    int calls = 0;
    tabs.onSelect = [&calls](int) { ++calls; };
    uitest::ParameterSpy spy(*processor.apvts.getParameter("link"));

    click(tabs, 246);
    EXPECT_EQ(raw("link"), 1.0f);
    EXPECT_TRUE(tabs.linked);
    EXPECT_EQ(spy.begins, 1);
    EXPECT_EQ(spy.ends, 1);

    // With the gaps ending at 218 and starting again at 273, the band covers x 219 to 272, and 246
    // above is near its middle.
    click(tabs, 219); // the band's first column
    EXPECT_EQ(raw("link"), 0.0f);
    EXPECT_FALSE(tabs.linked);
    EXPECT_EQ(spy.begins, 2);
    EXPECT_EQ(spy.ends, 2);

    EXPECT_EQ(tabs.selected, 1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(editor->panner.controls[1]->mode.isVisible());
}

TEST_F(PannerTabsClicks, TabsSelectAndGapsDoNothing)
{
    auto editor = open();
    auto& tabs = editor->panner.tabs;
    // The columns used below hold only at this width: tab 211 + gap 8 + band 54 + gap 8 + tab 211
    // = 492.
    ASSERT_EQ(tabs.getWidth(), 492);

    // x 211 … 218 and 273 … 280 lie between the tabs and the chain band.
    uitest::ParameterSpy spy(*processor.apvts.getParameter("link"));
    for (const int x : {211, 215, 218, 273, 277, 280})
    {
        click(tabs, x);
        EXPECT_EQ(tabs.selected, 0) << x;
    }
    EXPECT_EQ(spy.changes + spy.begins, 0);
    EXPECT_EQ(processor.selectedPanner, 0);

    struct Case
    {
        int x;
        int expected;
    };
    // The order matters: the strip starts on 0, so 281 and 0 are real changes of tab, while 491
    // and 210 press the outer and inner edges of the tab already shown.
    for (const auto c : {Case{281, 1}, Case{491, 1}, Case{0, 0}, Case{210, 0}})
    {
        click(tabs, c.x);
        EXPECT_EQ(tabs.selected, c.expected) << c.x;
        EXPECT_EQ(processor.selectedPanner, c.expected) << c.x;
        EXPECT_EQ(editor->panner.controls[(size_t) c.expected]->mode.isVisible(), true) << c.x;
        EXPECT_EQ(editor->panner.controls[(size_t) (1 - c.expected)]->mode.isVisible(), false) << c.x;
    }

    // Clicking the tab already shown still reports it.
    int reported = -1;
    tabs.onSelect = [&reported](int i) { reported = i; };
    click(tabs, 100);
    EXPECT_EQ(reported, 0);
}

TEST_F(PannerTabsClicks, OpensOnTheStoredPanner)
{
    struct Case
    {
        int stored;
        int shown;
    };
    // Stored values outside 0 and 1 fall back to the first panner, and opening must also write
    // that back to the processor: 7 becomes 0 in both places.
    for (const auto c : {Case{1, 1}, Case{0, 0}, Case{-1, 0}, Case{7, 0}})
    {
        SCOPED_TRACE(c.stored);
        processor.selectedPanner = c.stored;
        auto editor = open();
        EXPECT_EQ(editor->panner.tabs.selected, c.shown);
        EXPECT_EQ(processor.selectedPanner, c.shown);
        for (int i = 0; i < 2; ++i)
            for (auto* control : editor->panner.controls[(size_t) i]->all())
            {
                ASSERT_TRUE(editor->isParentOf(control));
                // For rate and div only the parent is checked; whether they show is left open
                // here.
                if (control != &editor->panner.controls[(size_t) i]->rate
                    && control != &editor->panner.controls[(size_t) i]->div)
                {
                    EXPECT_EQ(control->isVisible(), i == c.shown);
                }
            }
    }
}

TEST_F(PannerTabsClicks, StoredLinkShowsFromTheFirstPaint)
{
    // Amber pixels of the chain drawn at the editor's opening, unlinked and linked.
    const auto amberInChain = [this]
    {
        // Each call opens a new editor, so the second count shows the stored link being picked up
        // at opening, without a click.
        auto editor = open();
        return uitest::countPixels(uitest::renderComponent(editor->panner.tabs), {223, 6, 46, 26},
                                   [](juce::Colour c) {
                                       return c.getRed() > 200 && c.getGreen() > 150 && c.getGreen() < 215
                                              && c.getBlue() < 130;
                                   });
    };
    EXPECT_EQ(amberInChain(), 0);
    set("link", 1.0f);
    EXPECT_GT(amberInChain(), 50);
}
