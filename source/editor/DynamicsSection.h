#pragma once

#include "editor/Section.h"
#include "ui/Knob.h"
#include "ui/Segmented.h"

// The dynamics section: where the dynamics sit, and their four knobs.
class DynamicsSection : public Section
{
public:
    explicit DynamicsSection(juce::AudioProcessorValueTreeState& parameters);
    ~DynamicsSection() override;

    void resized() override;

    // Fades the knobs while the dynamics are off.
    void update();

    ui::Segmented dynPlace;
    ui::Knob drive;
    ui::Knob character;
    ui::Knob dynHp;
    ui::Knob dynLp;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DynamicsSection)
};
