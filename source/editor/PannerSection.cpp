#include "editor/PannerSection.h"

#include "ui/Painters.h"
#include "ui/Palette.h"
#include "ui/Type.h"

PannerSection::PannerSection(juce::AudioProcessorValueTreeState& parameters)
    : Section({}, {}, kP[0], 0)
    , tabs(parameters)
{
    addAndMakeVisible(tabs);
    for (int i = 0; i < 2; ++i)
    {
        controls[(size_t) i] = std::make_unique<PannerControls>(parameters, i, kP[i]);
        addChildComponent(*controls[(size_t) i]);
    }
}

PannerSection::~PannerSection() = default;

void PannerSection::resized()
{
    auto area = content();
    tabs.setBounds(area.removeFromTop(38));
    area.removeFromTop(22); // room for the linked note
    // The hidden set is laid out as well, so changing tabs needs no new layout.
    for (auto& set : controls)
        set->setBounds(area);
}

juce::Colour PannerSection::accentFor(const ShownPanner& shown) const { return kP[shown.index == 1 ? 1 : 0]; }

void PannerSection::paintFace(juce::Graphics& g, const ShownPanner& shown) const
{
    Section::paintFace(g, shown);
    if (!shown.linked)
        return;

    g.setColour(kP[1]);
    g.setFont(ui::uiFont(11.0f, true));
    g.drawText("LINKED - MIRRORS PANNER 1 (unlink with the chain to edit)",
               juce::Rectangle<int>(getX() + 18, getY() + 52, juce::jmax(getWidth() - 36, 0), 16),
               juce::Justification::centred, true);
}

void PannerSection::show(int index, bool linked)
{
    tabs.selected = index; // the tabs, the faceplate and the controls always show the same panner
    for (int i = 0; i < 2; ++i)
    {
        auto& set = *controls[(size_t) i];
        set.setVisible(i == index);
        for (auto* c : set.all())
            c->setVisible(i == index);
        set.reapply(); // rate and div were both just shown
    }
    update(linked);
}

void PannerSection::update(bool linked) { controls[tabs.selected == 1 ? 1u : 0u]->update(linked); }
