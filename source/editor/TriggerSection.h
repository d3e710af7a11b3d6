#pragma once

#include "editor/PannerControls.h"
#include "editor/Section.h"

#include <vector>

// The trigger section: the trigger selector and its two knobs of the shown panner. The panner
// sets own these controls; the section holds and places them.
class TriggerSection : public Section
{
public:
    TriggerSection();
    ~TriggerSection() override;

    // Takes `set`'s trigger controls as (hidden) children; the set must outlive the section.
    void hold(PannerControls& set);

    void resized() override;

    // Which panner's trigger the controls show.
    [[nodiscard]] juce::String subtitleFor(const ShownPanner& shown) const override;

private:
    std::vector<PannerControls*> sets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TriggerSection)
};
