#include "editor/SpaceSection.h"

#include "ui/Palette.h"

SpaceSection::SpaceSection(juce::AudioProcessorValueTreeState& parameters, const Published& published)
    : Section("SPACE", "you are in the middle", kAccent, 30)
    , sphere(parameters, published)
{
    sphere.setTooltip("Drag to place the selected panner. In MANUAL it sits exactly there; "
                      "otherwise you move the centre of its path");
    addAndMakeVisible(sphere);
}

SpaceSection::~SpaceSection() = default;

void SpaceSection::resized() { sphere.setBounds(content()); }
