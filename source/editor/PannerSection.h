#pragma once

#include "editor/PannerControls.h"
#include "editor/PannerTabs.h"
#include "editor/Section.h"

#include <array>
#include <memory>

// The panner section: the tabs with the link chain and, below them, the shown panner's motion
// controls. Its title strip is the tab strip.
class PannerSection : public Section
{
public:
    explicit PannerSection(juce::AudioProcessorValueTreeState& parameters);
    ~PannerSection() override;

    void resized() override;
    void paintFace(juce::Graphics& g, const ShownPanner& shown) const override;

    // Shows panner `index`'s tab and controls and hides the other set.
    void show(int index, bool linked);

    // Follows mode, trigger and link on the shown set.
    void update(bool linked);

    PannerTabs tabs;
    std::array<std::unique_ptr<PannerControls>, 2> controls;

private:
    [[nodiscard]] juce::Colour accentFor(const ShownPanner& shown) const override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PannerSection)
};
