#include "editor/PannerControls.h"

#include "editor/ParameterControls.h"
#include "ui/Palette.h"

#include <algorithm>

namespace
{
using params::PannerParam;

// A control that has no effect is disabled and dimmed. JUCE ignores an unchanged enablement or
// alpha, so a steady state causes no repaint.
void setLive(juce::Component& c, bool live)
{
    c.setEnabled(live);
    c.setAlpha(live ? 1.0f : 0.35f);
}
} // namespace

// `i` picks which panner's parameters the controls bind to. The trigger row takes the trigger
// colour instead of the panner's. `reverse` has to be declared before its attachment, which takes
// a reference to it while being built.
PannerControls::PannerControls(juce::AudioProcessorValueTreeState& parameters, int i, juce::Colour colour)
    : index(i)
    , mode(editor::segments(parameters, i, PannerParam::mode, colour))
    , path(editor::segments(parameters, i, PannerParam::path, colour))
    , shape(editor::segments(parameters, i, PannerParam::shape, colour))
    , trigger(editor::segments(parameters, i, PannerParam::trigger, kTrig))
    , reverseAttachment(std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
          parameters, params::id(i, PannerParam::reverse), reverse))
    , rate(editor::knob(parameters, i, PannerParam::rate, colour))
    , div(editor::knob(parameters, i, PannerParam::div, colour))
    , offset(editor::knob(parameters, i, PannerParam::offset, colour))
    , width(editor::knob(parameters, i, PannerParam::width, colour))
    , depth(editor::knob(parameters, i, PannerParam::depth, colour))
    , center(editor::knob(parameters, i, PannerParam::center, colour))
    , frontBack(editor::knob(parameters, i, PannerParam::frontBack, colour))
    , distance(editor::knob(parameters, i, PannerParam::distance, colour))
    , predelay(editor::knob(parameters, i, PannerParam::predelay, colour))
    , modDelay(editor::knob(parameters, i, PannerParam::modDelay, colour))
    , sens(editor::knob(parameters, i, PannerParam::sens, kTrig))
    , trigHp(editor::knob(parameters, i, PannerParam::trigHp, kTrig))
{
    reverse.setColour(juce::ToggleButton::tickColourId, colour);

    mode.setTooltip("SYNC: locked to the song tempo.  FREE: its own speed.  INPUT: moves with how loud you play.  "
                    "MANUAL: stays where you put it");
    path.setTooltip("SWING: left-right through the front.  GYREL: all the way round you.  FIG 8: a figure eight.  "
                    "DRIFT: wanders smoothly at random");
    shape.setTooltip("How it travels: SMOOTH glides, TRI moves at an even speed, RAMP sweeps one way and returns, "
                     "SQUARE jumps between sides");
    reverse.setTooltip("Travel the path the other way round");
    rate.slider.setTooltip("Speed of one trip round the path");
    div.slider.setTooltip("Length of one trip round the path, locked to the song");
    offset.slider.setTooltip("Where on the path it starts. 180 on the second panner puts it opposite the first");
    width.slider.setTooltip("How far left and right it travels");
    depth.slider.setTooltip("How far in front of and behind you it travels");
    center.slider.setTooltip("Where it sits left to right (the centre of its path). You can also drag in the sphere");
    frontBack.slider.setTooltip(
        "Where it sits front to back (the centre of its path). Behind sounds darker and softer");
    distance.slider.setTooltip("Pushes the sound further away: quieter, darker, with a hint of room");
    predelay.slider.setTooltip("Delays the moving sound, separating it from the original");
    modDelay.slider.setTooltip("Doppler: a small pitch bend as it moves towards and away from you");
    trigger.setTooltip("What your playing does: RESTART starts the path again on each hit, A/B jumps to the other "
                       "end on each hit, SPEED speeds it up when you play hard, DEPTH widens the motion on hits");
    sens.slider.setTooltip("How easily hits are detected");
    trigHp.slider.setTooltip(
        "Only listen for hits above this frequency (raise it to trigger from hi-hats or snare, not the kick)");

    // The motion controls are this area's children, hidden until the editor shows this panner; the
    // trigger row is the trigger section's. Clicks between the controls pass through.
    setInterceptsMouseClicks(false, true);
    // The row is recognised by address, so a control added to all() becomes a child here unless
    // triggerControls() lists it too.
    const auto triggerRow = triggerControls();
    for (auto* c : all())
        if (std::find(triggerRow.begin(), triggerRow.end(), c) == triggerRow.end())
            addChildComponent(c);
}

PannerControls::~PannerControls() = default;

// The panner section shows and hides a set through this list, so a control missing from it would
// keep its old visibility when the tab changes. The pointers refer to members and are valid only
// as long as this object.
std::vector<juce::Component*> PannerControls::all()
{
    return {&mode,   &path,      &shape,    &reverse,  &rate,     &div,     &offset, &width, &depth,
            &center, &frontBack, &distance, &predelay, &modDelay, &trigger, &sens,   &trigHp};
}

std::array<juce::Component*, 3> PannerControls::triggerControls() { return {&trigger, &sens, &trigHp}; }

void PannerControls::resized()
{
    auto r = getLocalBounds();
    // Four columns in the upper knob row, five in the lower. The last knob of each row takes what
    // the division leaves over: at a width of 482 the columns are 120 and 96, so depth gets 122
    // and modDelay 98.
    const int k1 = r.getWidth() / 4;
    const int k2 = r.getWidth() / 5;

    mode.setBounds(r.removeFromTop(30));
    r.removeFromTop(8);
    path.setBounds(r.removeFromTop(30));
    r.removeFromTop(8);
    auto row = r.removeFromTop(30);
    reverse.setBounds(row.removeFromRight(120));
    row.removeFromRight(10);
    shape.setBounds(row);
    r.removeFromTop(12);

    // The fixed rows and gaps above use 118 pixels; the two knob rows share the remaining height.
    auto top = r.removeFromTop(r.getHeight() / 2);
    const auto rateSlot = top.removeFromLeft(k1);
    // Rate and division share one slot; update() leaves one of them visible.
    rate.setBounds(rateSlot);
    div.setBounds(rateSlot);
    offset.setBounds(top.removeFromLeft(k1));
    width.setBounds(top.removeFromLeft(k1));
    depth.setBounds(top);

    center.setBounds(r.removeFromLeft(k2));
    frontBack.setBounds(r.removeFromLeft(k2));
    distance.setBounds(r.removeFromLeft(k2));
    predelay.setBounds(r.removeFromLeft(k2));
    modDelay.setBounds(r);
}

void PannerControls::update(bool linked)
{
    if (!mode.isVisible())
        return;
    // Nothing else sets what this decides, so the same inputs would set the same states again.
    const Inputs now{mode.selected, trigger.selected, linked};
    if (applied == now)
        return;
    applied = now;

    const auto m = static_cast<ob::Mode>(mode.selected);
    const auto t = static_cast<ob::Trigger>(trigger.selected);
    const bool moving = m == ob::Mode::sync || m == ob::Mode::free;
    const bool placed = m != ob::Mode::manual;
    const bool rateLive = moving || t == ob::Trigger::ab;
    const bool listening = (moving && t != ob::Trigger::off) || m == ob::Mode::input;

    rate.setVisible(m != ob::Mode::sync);
    div.setVisible(m == ob::Mode::sync);

    setLive(mode, !linked);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&path, &shape, &reverse, &offset, &width, &depth})
        setLive(*c, placed && !linked);
    for (juce::Component* c : {&rate, &div})
        setLive(*c, rateLive && !linked);
    for (juce::Component* c : {&center, &frontBack, &distance, &predelay, &modDelay})
        setLive(*c, !linked);
    setLive(trigger, moving && !linked);
    for (juce::Component* c : {&sens, &trigHp})
        setLive(*c, listening && !linked);
}

void PannerControls::reapply() { applied.reset(); }
