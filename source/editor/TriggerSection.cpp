/*
 * Lays the trigger controls of all held panner sets over the same slots, so whichever set is
 * visible sits in the same place.
 */
#include "editor/TriggerSection.h"

#include "ui/Palette.h"

TriggerSection::TriggerSection()
    : Section("TRIGGER", {}, kTrig, 34)
{
}

TriggerSection::~TriggerSection() = default;

void TriggerSection::hold(PannerControls& set)
{
    sets.push_back(&set);
    for (auto* c : set.triggerControls())
        addChildComponent(c);
    // Without this, controls added after the last resize would keep empty bounds.
    resized();
}

void TriggerSection::resized()
{
    auto area = content();
    const auto row = area.removeFromTop(30);
    area.removeFromTop(8);
    // At 300 wide the knobs share a centred 260, 130 each.
    auto knobs = area.withSizeKeepingCentre(juce::jmin(260, area.getWidth()), area.getHeight());
    const auto sensSlot = knobs.removeFromLeft(knobs.getWidth() / 2);
    for (auto* set : sets)
    {
        set->trigger.setBounds(row);
        set->sens.setBounds(sensSlot);
        set->trigHp.setBounds(knobs);
    }
}

juce::String TriggerSection::subtitleFor(const ShownPanner& shown) const
{
    // The index counts from 0: 1 reads "panner 2".
    return shown.linked ? "follows panner 1" : "panner " + juce::String(shown.index + 1);
}
