#pragma once

#include "editor/PresetBar.h"
#include "editor/Section.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <limits>
#include <memory>

// The strip across the top: the brand on the left, the preset display, compare and gain match on
// the right.
class HeaderSection : public Section
{
public:
    HeaderSection(juce::AudioProcessorValueTreeState& parameters, presets::Bank& bank);
    ~HeaderSection() override;

    void resized() override;
    void paintFace(juce::Graphics& g, const ShownPanner& shown) const override;

    // The buttons' texts follow their states; gain match shows the amount `matchDb` while on. The
    // preset display follows the bank.
    void update(float matchDb);

    juce::ToggleButton compareButton{"COMPARE"};
    juce::ToggleButton gainMatchButton{"GAIN MATCH"};
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> compareAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> gainMatchAttachment;
    std::unique_ptr<presets::PresetBar> presetBar;

private:
    // What the buttons' texts were last set for; gain match shows kNoMatch while off.
    static constexpr int kNoMatch = std::numeric_limits<int>::min();
    bool compareShown = false;
    int matchShown = kNoMatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HeaderSection)
};
