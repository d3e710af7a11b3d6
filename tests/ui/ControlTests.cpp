// Knob, segmented control and level meter: binding, gestures, layout and drawing.
#include "UiTestSupport.h"
#include "ui/Knob.h"
#include "ui/LevelMeter.h"
#include "ui/Palette.h"
#include "ui/Segmented.h"
#include "ui/Skin.h"
#include "ui/TandemLook.h"

#include <gtest/gtest.h>

namespace juce
{
// JUCE's own message pump step (juce_events); the tests' build permits no modal loops.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
struct Controls : testing::Test
{
    void SetUp() override { ui::installEditorSkin(); }

    uitest::TreeHolder holder;
    juce::AudioProcessorValueTreeState& state = holder.state;
    ui::TandemLook look;
};
} // namespace

TEST_F(Controls, KnobBindsToItsParameterAndLaysOutUnderItsCaption)
{
    ui::Knob knob(state, "gain", "Input", ui::colours::master, 0.0f);
    knob.setBounds(0, 0, 60, 60);
    ASSERT_NE(knob.attachment, nullptr);
    EXPECT_DOUBLE_EQ(knob.slider.getValue(), 6.0);
    EXPECT_EQ(knob.slider.getBounds(), juce::Rectangle<int>(0, 18, 60, 42));
    EXPECT_EQ(knob.slider.getTextBoxHeight(), 18);
    EXPECT_EQ(knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_DOUBLE_EQ((double) knob.slider.getProperties()["origin"], 0.0);
    EXPECT_EQ(knob.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);

    // Turning the slider moves the parameter.
    knob.slider.setValue(-12.0, juce::sendNotificationSync);
    EXPECT_NEAR(state.getRawParameterValue("gain")->load(), -12.0f, 1e-4f);

    // A short knob keeps its caption band.
    knob.setBounds(0, 0, 60, 10);
    EXPECT_EQ(knob.slider.getY(), 10);
    EXPECT_EQ(knob.slider.getHeight(), 0);
}

TEST_F(Controls, DoubleClickAndAltClickResetToTheDefault)
{
    ui::Knob knob(state, "amount", "Mix", ui::colours::master, std::nullopt);
    knob.setLookAndFeel(&look);
    knob.setBounds(0, 0, 80, 100);
    auto& param = *state.getParameter("amount");
    uitest::ParameterSpy spy(param);

    for (const bool useAlt : {false, true})
    {
        SCOPED_TRACE(useAlt ? "alt-click" : "double-click");
        knob.slider.setValue(90.0, juce::sendNotificationSync);
        ASSERT_NEAR(state.getRawParameterValue("amount")->load(), 90.0f, 1e-3f);
        const int begins = spy.begins;
        const auto centre = knob.slider.getLocalBounds().getCentre().toFloat();
        if (useAlt)
        {
            const auto e = uitest::mouseAt(
                knob.slider, centre.x, centre.y,
                juce::ModifierKeys(juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier));
            knob.slider.mouseDown(e);
            knob.slider.mouseUp(e);
        }
        else
        {
            knob.slider.mouseDoubleClick(uitest::mouseAt(knob.slider, centre.x, centre.y, {}, 2));
        }
        EXPECT_NEAR(state.getRawParameterValue("amount")->load(), 25.0f, 1e-3f);
        EXPECT_EQ(spy.begins, begins + 1);
        EXPECT_EQ(spy.ends, spy.begins);
    }
    knob.setLookAndFeel(nullptr);
}

// Dragging up or right turns a knob up, 220 px for the whole range; Shift turns it a tenth as
// far, and pressing or releasing it mid-drag leaves the value where it is.
TEST_F(Controls, ShiftDragTurnsFinelyWithoutAJump)
{
    ui::Knob knob(state, "amount", "Mix", ui::colours::master, std::nullopt);
    knob.setBounds(0, 0, 80, 100);
    auto& slider = knob.slider;
    uitest::ParameterSpy spy(*state.getParameter("amount"));
    const juce::ModifierKeys plain(juce::ModifierKeys::leftButtonModifier),
        shift(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

    struct Step
    {
        float right, up;
        bool shift;
        float value;
    };
    const Step steps[] = {
        {0.0f, 22.0f, false, 35.0f},  // a tenth of 220 px: 25 + 10
        {0.0f, 0.0f, true, 35.0f},    // Shift pressed
        {0.0f, 22.0f, true, 36.0f},   // a tenth as far
        {11.0f, 11.0f, true, 37.0f},  // right counts as up
        {0.0f, -66.0f, true, 34.0f},  //
        {0.0f, 0.0f, false, 34.0f},   // Shift released
        {0.0f, -22.0f, false, 24.0f}, //
        {0.0f, -440.0f, false, 0.0f}, // stops at the end
    };
    juce::Point<float> at(40.0f, 50.0f);
    slider.mouseDown(uitest::mouseAt(slider, at.x, at.y, plain));
    for (const auto& s : steps)
    {
        SCOPED_TRACE(testing::Message() << "by " << s.right << ", " << s.up << (s.shift ? " with Shift" : ""));
        at += {s.right, -s.up};
        slider.mouseDrag(uitest::mouseAt(slider, at.x, at.y, s.shift ? shift : plain));
        EXPECT_NEAR(state.getRawParameterValue("amount")->load(), s.value, 1e-3f);
    }
    slider.mouseUp(uitest::mouseAt(slider, at.x, at.y, plain));
    EXPECT_EQ(spy.begins, 1);
    EXPECT_EQ(spy.ends, 1);

    // A new drag starts from the value, wherever the last one left the mouse.
    slider.mouseDown(uitest::mouseAt(slider, 10.0f, 10.0f, shift));
    slider.mouseDrag(uitest::mouseAt(slider, 10.0f, 0.0f, shift));
    slider.mouseUp(uitest::mouseAt(slider, 10.0f, 0.0f, shift));
    EXPECT_NEAR(state.getRawParameterValue("amount")->load(), 100.0f / 220.0f, 1e-3f);
    EXPECT_EQ(spy.ends, spy.begins);
}

namespace
{
// A wheel turn over `c` at its own time (the slider drops a repeat of an event).
void wheel(juce::Component& c, float deltaY, juce::ModifierKeys mods, juce::Time when)
{
    const auto e = juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {40.0f, 40.0f}, mods, 1.0f, 0.0f,
                                    0.0f, 0.0f, 0.0f, &c, &c, when, {40.0f, 40.0f}, when, 0, false);
    juce::MouseWheelDetails w{};
    w.deltaY = deltaY;
    c.mouseWheelMove(e, w);
}
} // namespace

// Each wheel step moves 15 % of the range per unit of wheel, a tenth of that with Shift; a burst
// of steps is one gesture, ended by a pause, a click or the knob going.
TEST_F(Controls, WheelTurnsTheKnobInOneGesturePerBurst)
{
    auto& param = *state.getParameter("amount");
    uitest::ParameterSpy spy(param);
    const auto value = [&] { return state.getRawParameterValue("amount")->load(); };
    auto when = juce::Time::getCurrentTime();
    const auto next = [&] { return when += juce::RelativeTime::milliseconds(20); };
    const juce::ModifierKeys none, shift(juce::ModifierKeys::shiftModifier),
        held(juce::ModifierKeys::leftButtonModifier);
    {
        ui::Knob knob(state, "amount", "Mix", ui::colours::master, std::nullopt);
        knob.setBounds(0, 0, 80, 100);
        auto& slider = knob.slider;

        struct Turn
        {
            float delta;
            juce::ModifierKeys mods;
            float value;
        };
        const Turn turns[] = {
            {0.2f, none, 28.0f},   // 0.15 x 0.2 of 100
            {0.2f, none, 31.0f},   //
            {-0.2f, shift, 30.7f}, // a tenth
            {1.0f, held, 30.7f},   // a button held: a drag's business
            {-20.0f, none, 0.0f},  // stops at the end
            {0.4f, shift, 0.6f},   //
        };
        for (const auto& t : turns)
        {
            SCOPED_TRACE(testing::Message() << t.delta << " with mods " << t.mods.getRawFlags());
            wheel(slider, t.delta, t.mods, next());
            EXPECT_NEAR(value(), t.value, 1e-3f);
        }
        wheel(slider, 0.2f, none, when); // a repeat of the last event
        EXPECT_NEAR(value(), 0.6f, 1e-3f);
        EXPECT_EQ(spy.begins, 1);
        EXPECT_EQ(spy.ends, 0);
        EXPECT_TRUE(slider.isWheelGestureOpen());

        // The pause ends it.
        for (int i = 0; i < 300 && slider.isWheelGestureOpen(); ++i)
        {
            juce::Thread::sleep(10);
            while (juce::dispatchNextMessageOnSystemQueue(true))
                ;
        }
        EXPECT_EQ(spy.ends, 1);

        // A click ends a burst before its drag begins.
        wheel(slider, 0.2f, none, next());
        EXPECT_EQ(spy.begins, 2);
        slider.mouseDown(uitest::mouseAt(slider, 40.0f, 50.0f, held));
        EXPECT_EQ(spy.ends, 2);
        EXPECT_EQ(spy.begins, 3);
        slider.mouseUp(uitest::mouseAt(slider, 40.0f, 50.0f, held));

        // So does a value typed into the box.
        wheel(slider, 0.2f, none, next());
        EXPECT_EQ(spy.begins, 4);
        for (auto* child : slider.getChildren())
            if (auto* box = dynamic_cast<juce::Label*>(child))
                box->setText("50", juce::sendNotificationSync);
        EXPECT_NEAR(value(), 50.0f, 1e-3f);
        EXPECT_EQ(spy.begins, 5);
        EXPECT_EQ(spy.ends, 5);

        // And the knob going, while a burst is open.
        wheel(slider, 0.2f, none, next());
        EXPECT_EQ(spy.begins, 6);
        EXPECT_EQ(spy.ends, 5);
    }
    EXPECT_EQ(spy.ends, 6);
}

TEST_F(Controls, KnobWithUnknownParameterWorksUnbound)
{
    ui::Knob knob(state, "no_such_id", "Ghost", kDyn, std::nullopt);
    knob.setLookAndFeel(&look);
    knob.setBounds(0, 0, 80, 100);
    EXPECT_EQ(knob.attachment, nullptr);
    EXPECT_FALSE(knob.slider.isDoubleClickReturnEnabled());
    knob.slider.setRange(0.0, 1.0);
    knob.slider.setValue(0.7);
    EXPECT_DOUBLE_EQ(knob.slider.getValue(), 0.7);

    // Caption drawn in the top 16 px.
    const auto img = uitest::renderComponent(knob);
    EXPECT_GT(uitest::countPixels(img, {0, 0, 80, 16}, [](juce::Colour c) { return c.getBrightness() > 0.5f; }), 10);
    knob.setLookAndFeel(nullptr);
}

TEST_F(Controls, SegmentClickSetsTheParameterAsOneGesture)
{
    auto& param = *state.getParameter("place");
    ui::Segmented seg(param, {"OFF", "PAN 1", "DIRECT", "OUTPUT"}, kDyn);
    seg.setBounds(0, 0, 200, 30);
    int reported = -1;
    seg.onChange = [&](int i) { reported = i; };
    EXPECT_EQ(seg.selected, 1); // from the parameter at construction

    uitest::ParameterSpy spy(param);
    seg.mouseDown(uitest::mouseAt(seg, 120, 10)); // 4 x 120 / 200 = 2
    EXPECT_EQ(seg.selected, 2);
    EXPECT_EQ(reported, 2);
    EXPECT_NEAR(state.getRawParameterValue("place")->load(), 2.0f, 1e-6f);
    EXPECT_EQ(spy.begins, 1);
    EXPECT_EQ(spy.ends, 1);

    // The selected segment again: nothing is sent.
    const int changes = spy.changes;
    seg.mouseDown(uitest::mouseAt(seg, 110, 10));
    EXPECT_EQ(spy.changes, changes);
    EXPECT_EQ(spy.begins, 1);

    // Clicks past either end land on the end segments.
    seg.mouseDown(uitest::mouseAt(seg, 199, 10));
    EXPECT_EQ(seg.selected, 3);
    seg.mouseDown(uitest::mouseAt(seg, 0, 10));
    EXPECT_EQ(seg.selected, 0);

    // Automation moves the selection too.
    param.setValueNotifyingHost(param.convertTo0to1(3.0f));
    EXPECT_EQ(seg.selected, 3);
    EXPECT_EQ(reported, 3);
}

TEST_F(Controls, SegmentIndexAndHover)
{
    auto& param = *state.getParameter("place");
    ui::Segmented seg(param, {"A", "B", "C", "D"}, kDyn);
    seg.setBounds(0, 0, 200, 30);
    struct Case
    {
        int x, index;
    };
    for (const auto& c : {Case{0, 0}, Case{49, 0}, Case{50, 1}, Case{120, 2}, Case{150, 3}, Case{260, 3}, Case{-20, 0}})
        EXPECT_EQ(seg.indexAt(c.x), c.index) << c.x;

    seg.mouseMove(uitest::mouseAt(seg, 170, 10));
    EXPECT_EQ(seg.hovered, 3);
    seg.mouseExit(uitest::mouseAt(seg, 170, 10));
    EXPECT_EQ(seg.hovered, -1);

    ui::Segmented empty(param, {}, kDyn);
    empty.setBounds(0, 0, 100, 30);
    empty.mouseMove(uitest::mouseAt(empty, 10, 10));
    EXPECT_EQ(empty.hovered, -1);
    uitest::ParameterSpy spy(param);
    empty.mouseDown(uitest::mouseAt(empty, 10, 10));
    EXPECT_EQ(spy.changes, 0);
}

TEST_F(Controls, SegmentDrawsSelectionBarAndHoveredLabel)
{
    auto& param = *state.getParameter("place");
    param.setValueNotifyingHost(param.convertTo0to1(0.0f));
    ui::Segmented seg(param, {"OFF", "PAN 1", "DIRECT", "OUTPUT"}, juce::Colour(0xFF00FF00));
    seg.setBounds(0, 0, 200, 30);
    ASSERT_EQ(seg.selected, 0);

    auto litBarPixels = [](const juce::Image& img, int x0, int x1)
    {
        return uitest::countPixels(img, {x0, 5, x1 - x0, 4},
                                   [](juce::Colour c) { return c.getGreen() > 150 && c.getBlue() < 90; });
    };
    auto brightLabel = [](const juce::Image& img, int x0, int x1) {
        return uitest::countPixels(img, {x0, 8, x1 - x0, 18}, [](juce::Colour c) { return c.getBrightness() > 0.8f; });
    };
    const auto plain = uitest::renderComponent(seg);
    EXPECT_GT(litBarPixels(plain, 2, 48), 20); // segment 0's LED bar
    EXPECT_EQ(litBarPixels(plain, 52, 198), 0);
    EXPECT_EQ(brightLabel(plain, 102, 148), 0); // dim label

    seg.mouseMove(uitest::mouseAt(seg, 120, 10));
    const auto hovered = uitest::renderComponent(seg);
    EXPECT_GT(brightLabel(hovered, 102, 148), 0); // label in the bright text ink
}

TEST(Meter, SegmentsLevelsAndColours)
{
    EXPECT_EQ(ui::LevelMeter::segmentCount(120), 15);
    EXPECT_EQ(ui::LevelMeter::segmentCount(70), 8);
    EXPECT_EQ(ui::LevelMeter::segmentCount(10), 8);

    ui::LevelMeter meter("IN");
    meter.setBounds(0, 0, 120, 14);
    meter.level = -6.0f;
    const auto img = uitest::renderComponent(meter);

    // Sample each segment's centre: 15 segments of 92 / 15 px from x = 28.
    const float p = 92.0f / 15.0f;
    int lit = 0;
    for (int i = 0; i < 15; ++i)
    {
        const auto c = img.getPixelAt(juce::roundToInt(28.0f + ((float) i + 0.5f) * p), 7);
        const bool isLit = c.getBrightness() > 0.5f;
        lit += isLit ? 1 : 0;
        if (i < 12)
        {
            EXPECT_TRUE(isLit) << i;
            EXPECT_GT(c.getGreen(), c.getRed()) << i; // green
        }
    }
    EXPECT_EQ(lit, 12);
    EXPECT_EQ(meter.litSegments(), lit); // what decides a repaint matches what is drawn
    const auto amber = img.getPixelAt(juce::roundToInt(28.0f + 13.5f * p), 7);
    const auto red = img.getPixelAt(juce::roundToInt(28.0f + 14.5f * p), 7);
    // Unlit: a quarter of the colour at alpha 0x8C over the well (0xFF070707).
    auto over = [](int quarter) { return 7 + (quarter - 7) * 0x8C / 255; };
    EXPECT_NEAR(amber.getRed(), over(0x3F), 2);
    EXPECT_NEAR(amber.getGreen(), over(0x2E), 2);
    EXPECT_NEAR(red.getRed(), over(0x3F), 2);
    EXPECT_NEAR(red.getGreen(), over(0x12), 2);

    meter.level = 6.0f;
    const auto full = uitest::renderComponent(meter);
    const auto top = full.getPixelAt(juce::roundToInt(28.0f + 14.5f * p), 7);
    EXPECT_EQ(top, juce::Colour(0xFFFF4B3A));
    EXPECT_EQ(full.getPixelAt(juce::roundToInt(28.0f + 13.5f * p), 7), juce::Colour(0xFFFFB84D));
}
