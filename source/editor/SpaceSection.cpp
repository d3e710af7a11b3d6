/*
 * Fills the section's content area, below a 30 px title band, with the sphere view built from the
 * parameters and published data.
 */
#include "editor/SpaceSection.h"

#include "ui/Palette.h"

SpaceSection::SpaceSection(juce::AudioProcessorValueTreeState& parameters, const Published& published)
    : Section("SPACE", "you are in the middle", kAccent, 30)
    , sphere(parameters, published)
{
    addAndMakeVisible(sphere);
}

SpaceSection::~SpaceSection() = default;

void SpaceSection::resized() { sphere.setBounds(content()); }
