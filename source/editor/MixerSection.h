#pragma once

#include "editor/Section.h"
#include "ui/Knob.h"
#include "ui/LevelMeter.h"

// The mixer section: input and output meters over the six level knobs.
class MixerSection : public Section
{
public:
    explicit MixerSection(juce::AudioProcessorValueTreeState& parameters);
    ~MixerSection() override;

    void resized() override;

    // Meters jump up to a published level at once and fall 1.2 dB a call.
    void showLevels(float inputDb, float outputDb);

    ui::Knob input;
    ui::Knob levelP1;
    ui::Knob levelP2;
    ui::Knob levelDirect;
    ui::Knob mix;
    ui::Knob output;
    ui::LevelMeter inMeter{"IN"};
    ui::LevelMeter outMeter{"OUT"};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MixerSection)
};
