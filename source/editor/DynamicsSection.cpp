/*
 * Builds the dynamics controls on the shared parameter tree, places them in the section's content
 * area and dims the knobs when the dynamics are off. The fade follows the placement selector's
 * current segment, so update() has to run again after that selection changes.
 */
#include "editor/DynamicsSection.h"

#include "editor/ParameterControls.h"
#include "ui/Palette.h"

namespace
{
using params::GlobalParam;
}

DynamicsSection::DynamicsSection(juce::AudioProcessorValueTreeState& parameters)
    : Section("DYNAMICS", {}, kDyn, 34)
    , dynPlace(editor::segments(parameters, GlobalParam::dynPlace, kDyn))
    , drive(editor::knob(parameters, GlobalParam::drive, kDyn))
    , character(editor::knob(parameters, GlobalParam::character, kDyn))
    , dynHp(editor::knob(parameters, GlobalParam::dynHp, kDyn))
    , dynLp(editor::knob(parameters, GlobalParam::dynLp, kDyn))
{
    dynPlace.setTooltip(
        "Where the dynamics sit: on Panner 1, on the Direct (unmoved) signal, or on everything at the output");
    drive.slider.setTooltip("How hard the sound is pushed into the dynamics");
    character.slider.setTooltip("COMP holds it steady; DIRT saturates and grits it up");
    dynHp.slider.setTooltip("Thins out the low end going through the dynamics");
    dynLp.slider.setTooltip("Darkens the top end going through the dynamics");

    // The list type is spelled out because the controls have different classes and share only the
    // Component base.
    for (juce::Component* c : std::initializer_list<juce::Component*>{&dynPlace, &drive, &character, &dynHp, &dynLp})
        addAndMakeVisible(c);
}

DynamicsSection::~DynamicsSection() = default;

void DynamicsSection::resized()
{
    auto area = content();
    dynPlace.setBounds(area.removeFromTop(30));
    area.removeFromTop(8);
    // Integer division can leave up to three pixels over, and the last knob takes them: a width of
    // 403 gives 100, 100, 100 and 103.
    const int knobW = area.getWidth() / 4;
    drive.setBounds(area.removeFromLeft(knobW));
    character.setBounds(area.removeFromLeft(knobW));
    dynHp.setBounds(area.removeFromLeft(knobW));
    dynLp.setBounds(area);
}

// The selected index is cast to ob::DynPlace, so the segments must keep the enum's order.
void DynamicsSection::update()
{
    // They stay turnable while OFF; they only fade (an unchanged alpha repaints nothing).
    for (auto* k : {&drive, &character, &dynHp, &dynLp})
        k->setAlpha(static_cast<ob::DynPlace>(dynPlace.selected) == ob::DynPlace::off ? 0.4f : 1.0f);
}
