// The editor's timer tick, its faceplate states and its life beside a running audio thread.
#include "EditorTestSupport.h"
#include "ui/UiTestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using EditorTick = editortest::EditorFixture;
} // namespace

// Each tick copies the processor's level into the meter when it is higher, but lowers the meter by
// only 1.2 dB when it is lower, so the number of ticks decides the readings below.
TEST_F(EditorTick, MetersRiseAtOnceAndFallSteadily)
{
    auto editor = open();
    auto& meter = editor->mixer.inMeter;

    processor.inputDb = -20.0f;
    editor->timerCallback();
    EXPECT_FLOAT_EQ(meter.level, -20.0f);

    // The source drops by 20 dB, yet one tick gives -20 - 1.2 = -21.2 and the next -22.4.
    processor.inputDb = -40.0f;
    editor->timerCallback();
    EXPECT_FLOAT_EQ(meter.level, -21.2f);
    editor->timerCallback();
    EXPECT_NEAR(meter.level, -22.4f, 1e-4f);

    processor.inputDb = 12.0f; // limited to the top of the scale
    editor->timerCallback();
    EXPECT_FLOAT_EQ(meter.level, 6.0f);

    // Silence (and a level that is not a number) sits at the bottom: -60, then -61.2, then -60.
    for (const float silent : {-100.0f, std::nanf("")})
    {
        // The first pass starts at +6, and 55 ticks of 1.2 dB cover the 66 dB down to -60, so 60
        // ticks are enough to settle.
        processor.inputDb = silent;
        for (int i = 0; i < 60; ++i)
            editor->timerCallback();
        // At the bottom the level alternates between two values, so two neighbouring ticks are
        // read and compared by minimum and maximum, whichever comes first.
        const float a = meter.level;
        editor->timerCallback();
        const float b = meter.level;
        EXPECT_TRUE(std::isfinite(a) && std::isfinite(b));
        EXPECT_NEAR(juce::jmin(a, b), -61.2f, 1e-4f);
        EXPECT_FLOAT_EQ(juce::jmax(a, b), -60.0f);
    }

    processor.outputDb = -3.0f;
    editor->timerCallback();
    EXPECT_FLOAT_EQ(editor->mixer.outMeter.level, -3.0f);
}

// Parameters and the match level are only sources here; the button texts are read after a tick has
// carried each change over.
TEST_F(EditorTick, ButtonTextsFollowCompareAndGainMatch)
{
    auto editor = open();
    EXPECT_EQ(editor->header.compareButton.getButtonText(), "COMPARE");
    EXPECT_EQ(editor->header.gainMatchButton.getButtonText(), "GAIN MATCH");

    set("compare", 1.0f);
    editor->timerCallback();
    EXPECT_EQ(editor->header.compareButton.getButtonText(), "HEARING DRY");
    set("compare", 0.0f);
    editor->timerCallback();
    EXPECT_EQ(editor->header.compareButton.getButtonText(), "COMPARE");

    set("gain_match", 1.0f);
    struct Case
    {
        float db;
        const char* text;
    };
    // Values round to one decimal and carry a sign: 1.26 gives +1.3 and -12.26 gives -12.3. A
    // value that rounds to zero, such as -0.04, must read +0.0 rather than -0.0, and so must one
    // that is not a number.
    for (const auto c :
         {Case{1.26f, "MATCH +1.3 dB"}, Case{-0.5f, "MATCH -0.5 dB"}, Case{0.0f, "MATCH +0.0 dB"},
          Case{-0.04f, "MATCH +0.0 dB"}, Case{-12.26f, "MATCH -12.3 dB"}, Case{std::nanf(""), "MATCH +0.0 dB"}})
    {
        processor.matchDb = c.db;
        editor->timerCallback();
        EXPECT_EQ(editor->header.gainMatchButton.getButtonText(), juce::String(c.text)) << c.db;
    }
    set("gain_match", 0.0f);
    editor->timerCallback();
    EXPECT_EQ(editor->header.gainMatchButton.getButtonText(), "GAIN MATCH");
}

// The place is set before the editor opens, so the faded look must already be there without a
// tick; the later change to 2 needs one.
TEST_F(EditorTick, DynamicsFadeWhenOffButStayTurnable)
{
    set("dyn_place", 0.0f);
    auto editor = open();
    for (auto* knob :
         {&editor->dynamics.drive, &editor->dynamics.character, &editor->dynamics.dynHp, &editor->dynamics.dynLp})
    {
        // The tolerance is one step of the 8-bit alpha a component stores.
        EXPECT_NEAR(knob->getAlpha(), 0.4f, 1.0f / 255.0f);
        EXPECT_TRUE(knob->isEnabled());
        EXPECT_TRUE(knob->slider.isEnabled());
    }

    auto& slider = editor->dynamics.drive.slider;
    // Synchronous notification lets the parameter follow before the next line reads it.
    slider.setValue(slider.getMaximum(), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(raw("drive"), (float) slider.getMaximum());

    set("dyn_place", 2.0f);
    editor->timerCallback();
    for (auto* knob :
         {&editor->dynamics.drive, &editor->dynamics.character, &editor->dynamics.dynHp, &editor->dynamics.dynLp})
        EXPECT_FLOAT_EQ(knob->getAlpha(), 1.0f);
}

TEST_F(EditorTick, ShownPannerSurvivesReopening)
{
    {
        // The inner scope destroys this editor before the second one opens, so the choice has to
        // outlive it.
        auto editor = open();
        ASSERT_EQ(editor->panner.tabs.selected, 0);
        // x = 400 falls on the second tab.
        editor->panner.tabs.mouseDown(uitest::mouseAt(editor->panner.tabs, 400.0f, 19.0f));
        ASSERT_EQ(editor->panner.tabs.selected, 1);
    }
    auto editor = open();
    EXPECT_EQ(editor->panner.tabs.selected, 1);
    EXPECT_TRUE(editor->panner.controls[1]->mode.isVisible());
    EXPECT_FALSE(editor->panner.controls[0]->mode.isVisible());
}

TEST_F(EditorTick, FaceplateNamesTheShownTriggerAndMarksALinkedPanner)
{
    // Orange pixels (Panner 2's colour) in the strip between the tabs and the motion controls.
    const auto notePixels = [](GyrelEditor& editor)
    {
        // The rectangle is x, y, width, height, so it covers 484 x 16 pixels.
        return uitest::countPixels(uitest::renderComponent(editor), {74, 126, 484, 16},
                                   [](juce::Colour c) {
                                       return c.getRed() > 200 && c.getGreen() > 140 && c.getGreen() < 200
                                              && c.getBlue() < 110;
                                   });
    };

    struct Case
    {
        int shown;
        bool link;
        const char* subtitle;
        bool note;
    };
    for (const auto c : {Case{0, false, "panner 1", false}, Case{0, true, "panner 1", false},
                         Case{1, false, "panner 2", false}, Case{1, true, "follows panner 1", true}})
    {
        SCOPED_TRACE(testing::Message() << "panner " << c.shown + 1 << (c.link ? " linked" : ""));
        set("link", c.link ? 1.0f : 0.0f);
        // Set before opening, because the new editor takes its shown panner from the processor.
        processor.selectedPanner = c.shown;
        auto editor = open();
        EXPECT_EQ(editor->triggerSubtitle(), c.subtitle);
        const auto expectNote = [&](bool shown)
        {
            const int pixels = notePixels(*editor);
            if (shown)
            {
                // A loose lower bound, so the check doesn't depend on how the text is rasterised.
                EXPECT_GT(pixels, 100);
            }
            else
            {
                EXPECT_EQ(pixels, 0);
            }
        };
        expectNote(c.note);

        // The open faceplate follows a link moved by the host, then a click on the other tab.
        set("link", c.link ? 0.0f : 1.0f);
        editor->timerCallback();
        expectNote(c.shown == 1 && !c.link);
        // The link is now the opposite of the row's and the other panner is shown. For the row {0,
        // false} the link is on, so panner 1 has no note and selecting panner 2 brings it up.
        editor->select(1 - c.shown);
        expectNote(c.shown == 0 && !c.link);
    }
}

TEST_F(EditorTick, OpensAndClosesWhileAudioRuns)
{
    processor.prepareToPlay(48000.0, 256);
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> io(2, 256);
            juce::MidiBuffer midi;
            while (running)
            {
                // Refilled for each block because processBlock writes its output into the same
                // buffer.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        io.setSample(ch, i, 0.25f * std::sin(0.05f * (float) (i + ch)));
                processor.processBlock(io, midi);
                ++blocks;
            }
        });

    for (int round = 0; round < 20; ++round)
    {
        // The pointer deletes the editor at the end of each round, so the next call builds a new
        // one instead of returning the active one.
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor.createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        auto& gyrel = dynamic_cast<GyrelEditor&>(*editor);
        for (int tick = 0; tick < 3; ++tick)
            gyrel.timerCallback();
        uitest::renderComponent(gyrel);
        EXPECT_TRUE(std::isfinite(gyrel.mixer.inMeter.level));
    }

    // The flag must be cleared before the join, or the audio loop would never end.
    running = false;
    audio.join();
    EXPECT_GT(blocks.load(), 0);
    // A deleted editor deregisters itself from its processor, so none may remain after the last
    // round.
    EXPECT_EQ(processor.getActiveEditor(), nullptr);
}

TEST_F(EditorTick, TooltipsRunOnlyWhileTheMouseIsOverTheWindow)
{
    auto editor = open();
    EXPECT_EQ(editor->tooltipWindow, nullptr) << "nothing asks where the mouse is before it comes in";

    // The mouse comes in over a knob: JUCE hands the editor every child's mouse-enter.
    editor->mouseEnter(uitest::mouseAt(editor->mixer.mix, 5.0f, 5.0f));
    ASSERT_NE(editor->tooltipWindow, nullptr);
    const auto* tips = editor->tooltipWindow.get();
    EXPECT_EQ(tips->getParentComponent(), editor.get());
    editor->mouseEnter(uitest::mouseAt(editor->mixer.output, 5.0f, 5.0f));
    EXPECT_EQ(editor->tooltipWindow.get(), tips);

    // No component of the window is under the mouse: the next tick stops the tooltips.
    editor->timerCallback();
    EXPECT_EQ(editor->tooltipWindow, nullptr);
}

TEST_F(EditorTick, ThePresetDisplayFollowsTheBankOnTheTick)
{
    auto editor = open();
    auto& bar = *editor->header.presetBar;
    processor.bank.load(3); // as a host's program change does
    editor->timerCallback();
    EXPECT_EQ(bar.shownIndex, 3);
    EXPECT_FALSE(bar.edited);

    ASSERT_TRUE(params::setPlain(processor.apvts, "mix", 13.0f));
    editor->timerCallback();
    EXPECT_TRUE(bar.edited);
}
