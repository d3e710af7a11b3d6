/*
 * Places two level meters above a row of six parameter knobs and animates the meters. The knobs
 * are bound to their parameters when built, while the meters need showLevels() at a steady pace,
 * since their fall is a fixed step per call and not per unit of time.
 */
#include "editor/MixerSection.h"

#include "editor/ParameterControls.h"
#include "ui/Palette.h"

#include <cmath>

namespace
{
using params::GlobalParam;

// A published level in dB, limited to the meter's scale; anything not a number reads as silence.
float meterTarget(float db) { return std::isnan(db) ? -60.0f : juce::jlimit(-60.0f, 6.0f, db); }

void follow(ui::LevelMeter& meter, float db)
{
    // NaN is caught before the limit because its comparisons are false and jlimit would pass it
    // on. Infinite levels simply end at -60 or +6.
    const float target = meterTarget(db);
    // At the editor's 33 ms tick, a drop from 0 to -60 dB takes 50 calls, about 1.65 seconds.
    meter.setLevel(meter.level < target ? target : meter.level - 1.2f);
}
} // namespace

MixerSection::MixerSection(juce::AudioProcessorValueTreeState& parameters)
    : Section("MIXER", {}, ui::colours::master, 34)
    , input(editor::knob(parameters, GlobalParam::input, ui::colours::master))
    , levelP1(editor::knob(parameters, GlobalParam::levelP1, kP[0]))
    , levelP2(editor::knob(parameters, GlobalParam::levelP2, kP[1]))
    , levelDirect(editor::knob(parameters, GlobalParam::levelDirect, kDirect))
    , mix(editor::knob(parameters, GlobalParam::mix, ui::colours::master))
    , output(editor::knob(parameters, GlobalParam::output, ui::colours::master))
{
    input.slider.setTooltip("Level into the panners");
    levelP1.slider.setTooltip("Level of Panner 1 (all the way down = off)");
    levelP2.slider.setTooltip("Level of Panner 2 (all the way down = off). Turn it up for two moving copies");
    levelDirect.slider.setTooltip("Blend in the original, unmoved sound under the moving ones");
    mix.slider.setTooltip("Overall blend between the original and the Gyrel result");

    // The list type is spelled out because knobs and meters share only a base class, so it could
    // not be deduced.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&input, &levelP1, &levelP2, &levelDirect, &mix,
                                                                      &output, &inMeter, &outMeter})
        addAndMakeVisible(c);
}

MixerSection::~MixerSection() = default;

void MixerSection::resized()
{
    auto area = content();
    auto meters = area.removeFromTop(30).reduced(2, 0);
    inMeter.setBounds(meters.removeFromTop(14));
    meters.removeFromTop(2);
    outMeter.setBounds(meters.removeFromTop(14));
    area.removeFromTop(8);
    // The division drops up to 5 pixels, which the last knob takes: a width of 430 gives five
    // knobs of 71 and an output of 75.
    const int knobW = area.getWidth() / 6;
    for (auto* k : {&input, &levelP1, &levelP2, &levelDirect, &mix})
        k->setBounds(area.removeFromLeft(knobW));
    output.setBounds(area);
}

void MixerSection::showLevels(float inputDb, float outputDb)
{
    // A meter repaints only when a segment changes.
    follow(inMeter, inputDb);
    follow(outMeter, outputDb);
}
