// Which of a panner's controls are live for its mode, trigger and the link.
#include "EditorTestSupport.h"

#include <cstring>
#include <thread>

namespace
{
using PannerControlsState = editortest::EditorFixture;

constexpr float kAlphaStep = 1.0f / 255.0f; // components keep their alpha in 8 bits

enum Mode
{
    kSync,
    kFree,
    kInput,
    kManual
};
enum Trigger
{
    kOff,
    kRestart,
    kAB,
    kSpeed,
    kDepth
};

// Expected liveness of the control groups: m mode, p path/shape/reverse/offset/width/depth,
// r the rate knob, c position/front-back/distance/pre-delay/mod delay, t trigger, s sens/listen.
struct Row
{
    int shown;
    int mode;
    int trigger;
    bool link;
    const char* live; // letters of the live groups
};

std::vector<std::pair<char, std::vector<juce::Component*>>> groups(PannerControls& c)
{
    return {{'m', {&c.mode}},         {'p', {&c.path, &c.shape, &c.reverse, &c.offset, &c.width, &c.depth}},
            {'r', {&c.rate, &c.div}}, {'c', {&c.center, &c.frontBack, &c.distance, &c.predelay, &c.modDelay}},
            {'t', {&c.trigger}},      {'s', {&c.sens, &c.trigHp}}};
}
} // namespace

TEST_F(PannerControlsState, FollowModeTriggerAndLink)
{
    const Row rows[] = {
        {0, kSync, kOff, false, "mprct"},      {0, kSync, kRestart, false, "mprcts"},
        {0, kFree, kSpeed, false, "mprcts"},   {0, kFree, kOff, false, "mprct"},
        {0, kInput, kOff, false, "mpcs"},      {0, kInput, kAB, false, "mprcs"},
        {0, kManual, kOff, false, "mc"},       {0, kManual, kAB, false, "mrc"},
        {0, kManual, kDepth, false, "mc"},     {0, kSync, kRestart, true, "mprcts"},
        {1, kSync, kRestart, false, "mprcts"}, {1, kSync, kRestart, true, ""},
        {1, kManual, kOff, true, ""},          {1, kInput, kAB, false, "mprcs"},
    };

    processor.selectedPanner = 0;
    auto editor = open();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "panner " << row.shown + 1 << " mode " << row.mode << " trigger "
                                        << row.trigger << (row.link ? " linked" : ""));
        set(ids::p(row.shown, "mode"), (float) row.mode);
        set(ids::p(row.shown, "trigger"), (float) row.trigger);
        set("link", row.link ? 1.0f : 0.0f);
        editor->panner.tabs.selected = row.shown;
        editor->select(row.shown);
        editor->timerCallback();

        auto& set = *editor->panner.controls[(size_t) row.shown];
        for (const auto& [letter, members] : groups(set))
            for (auto* c : members)
            {
                const bool live = std::strchr(row.live, letter) != nullptr;
                EXPECT_EQ(c->isEnabled(), live) << "group " << letter;
                EXPECT_NEAR(c->getAlpha(), live ? 1.0f : 0.35f, kAlphaStep) << "group " << letter;
            }

        // One "Rate" knob at a time: the division in SYNC, the free rate otherwise.
        EXPECT_EQ(set.div.isVisible(), row.mode == kSync);
        EXPECT_EQ(set.rate.isVisible(), row.mode != kSync);
    }
}

TEST_F(PannerControlsState, HiddenSetIgnoresUpdates)
{
    processor.selectedPanner = 0;
    auto editor = open();
    auto& hidden = *editor->panner.controls[1];
    ASSERT_FALSE(hidden.mode.isVisible());

    set(ids::p(1, "mode"), kManual);
    hidden.update(true);
    for (auto* c : hidden.all())
    {
        EXPECT_TRUE(c->isEnabled());
        EXPECT_FLOAT_EQ(c->getAlpha(), 1.0f);
        EXPECT_FALSE(c->isVisible());
    }
    EXPECT_FALSE(hidden.rate.isVisible());
}

TEST_F(PannerControlsState, AutomatedLinkReachesControlsAndFaceplateInOneTick)
{
    // Records which parts of the editor are marked for repainting.
    struct RepaintSpy : juce::CachedComponentImage
    {
        void paint(juce::Graphics&) override {}
        bool invalidateAll() override
        {
            ++whole;
            return true;
        }
        bool invalidate(const juce::Rectangle<int>& area) override
        {
            noteStrip += area.intersects(strip) ? 1 : 0;
            return true;
        }
        void releaseResources() override {}

        const juce::Rectangle<int> strip{74, 126, 484, 16}; // where the linked note goes
        int whole = 0, noteStrip = 0;
    };

    processor.selectedPanner = 1;
    auto editor = open();
    editor->setVisible(true);
    editor->timerCallback();
    auto* spy = new RepaintSpy;
    editor->setCachedComponentImage(spy); // the editor owns it from here
    spy->whole = 0;                       // installing it repaints once
    ASSERT_TRUE(editor->panner.controls[1]->center.isEnabled());

    // A host thread automates the link; nothing reaches the editor but its own tick.
    std::thread host([this] { set("link", 1.0f); });
    host.join();
    editor->timerCallback();

    EXPECT_EQ(editor->triggerSubtitle(), "follows panner 1");
    EXPECT_EQ(spy->whole + spy->noteStrip, 1);
    for (auto* c : editor->panner.controls[1]->all())
    {
        EXPECT_FALSE(c->isEnabled());
        EXPECT_NEAR(c->getAlpha(), 0.35f, kAlphaStep);
    }

    // A steady link asks for no further faceplate repaint.
    editor->timerCallback();
    EXPECT_EQ(spy->whole + spy->noteStrip, 1);

    std::thread unlink([this] { set("link", 0.0f); });
    unlink.join();
    editor->timerCallback();
    EXPECT_EQ(spy->whole + spy->noteStrip, 2);
    EXPECT_EQ(editor->triggerSubtitle(), "panner 2");
    EXPECT_TRUE(editor->panner.controls[1]->center.isEnabled());
}
