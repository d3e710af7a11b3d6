#include "editor/Section.h"

#include "ui/Painters.h"

Section::Section(juce::String sectionTitle, juce::String sectionSubtitle, juce::Colour sectionAccent, int band)
    : title(std::move(sectionTitle))
    , subtitle(std::move(sectionSubtitle))
    , accent(sectionAccent)
    , titleBand(band)
{
    // Clicks between the controls reach the editor as they did before there were sections.
    setInterceptsMouseClicks(false, true);
}

Section::~Section() = default;

void Section::paintFace(juce::Graphics& g, const ShownPanner& shown) const
{
    ui::paintSection(g, getBounds(), title, subtitleFor(shown), accentFor(shown));
}

juce::Rectangle<int> Section::content() const { return getLocalBounds().reduced(14, 12).withTrimmedTop(titleBand); }
