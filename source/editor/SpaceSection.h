#pragma once

#include "editor/Section.h"
#include "editor/SphereView.h"

// The space section: the sphere with both panners.
class SpaceSection : public Section
{
public:
    SpaceSection(juce::AudioProcessorValueTreeState& parameters, const Published& published);
    ~SpaceSection() override;

    void resized() override;

    SphereView sphere;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpaceSection)
};
