/*
 * Draws the strip and turns clicks on it into either a tab selection or a change of the link
 * parameter. The static box functions hold the layout, and both painting and hit testing take
 * their rectangles from them, so a click lands on what is drawn. A tab click changes `selected`
 * here and is handed on through onSelect, while a chain click only writes the parameter, whose
 * attachment callback then updates `linked` and repaints.
 */
#include "editor/PannerTabs.h"

#include "processor/Parameters.h"
#include "ui/Palette.h"
#include "ui/Type.h"

PannerTabs::PannerTabs(juce::AudioProcessorValueTreeState& parameters)
    : linkAttachment(*parameters.getParameter(params::id(params::GlobalParam::link)),
                     [this](float value)
                     {
                         linked = value > 0.5f;
                         repaint();
                     })
{
    // The chain must show a stored link from the very first paint.
    linkAttachment.sendInitialUpdate();
    setTooltip("Pick which panner the controls below show. The chain links them: Panner 2 then mirrors Panner 1.");
}

PannerTabs::~PannerTabs() = default;

// The 70 px left out hold the 54 px chain with 8 px of dead space on either side: at w = 400 the
// tabs span 0 to 165 and 235 to 400, the chain 173 to 227.
int PannerTabs::tabWidth(int w) noexcept { return juce::jmin(w, (w - 70) / 2); }

juce::Rectangle<int> PannerTabs::tabBox(int tab, int w, int h) noexcept
{
    const int tw = tabWidth(w);
    return {tab == 0 ? 0 : w - tw, 0, tw, h};
}

juce::Rectangle<int> PannerTabs::chainBand(int w, int h) noexcept { return {(w - 54) / 2, 0, 54, h}; }

void PannerTabs::mouseDown(const juce::MouseEvent& e)
{
    const int w = getWidth(), h = getHeight();
    const juce::Point<int> at(e.x, e.y);

    if (chainBand(w, h).contains(at))
    {
        // Only the link changes; the callback repaints once the parameter reports back.
        linkAttachment.setValueAsCompleteGesture(linked ? 0.0f : 1.0f);
        return;
    }

    for (int tab = 0; tab < 2; ++tab)
    {
        if (!tabBox(tab, w, h).contains(at))
            continue;
        // `selected` is set before onSelect runs, so the callback sees the new tab. A click on the
        // tab already selected calls it again.
        selected = tab;
        repaint();
        if (onSelect)
            onSelect(tab);
    }
}

void PannerTabs::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    for (int tab = 0; tab < 2; ++tab)
    {
        const bool on = selected == tab;
        const auto box = tabBox(tab, w, h).toFloat();
        const auto face = box.reduced(1.0f);

        g.setColour(on ? kP[tab].withAlpha((juce::uint8) 0x29) : ui::colours::recess);
        g.fillRoundedRectangle(face, 6.0f);

        g.setColour(on ? kP[tab] : ui::colours::border);
        g.drawRoundedRectangle(face.reduced(0.5f), 6.0f, on ? 1.6f : 1.0f);

        g.setFont(ui::engraved(15.0f, true, 0.16f));
        g.setColour(on ? kP[tab] : ui::plateInkDim());
        g.drawText("PANNER " + juce::String(tab + 1), face, juce::Justification::centred, true);
    }

    const auto chain = chainBand(w, h).toFloat().reduced(4.0f, 6.0f);
    g.setColour(linked ? kAccent.withAlpha((juce::uint8) 0x33) : ui::colours::recess);
    g.fillRoundedRectangle(chain, 6.0f);

    const auto ink = linked ? kAccent : ui::plateInkDim().withAlpha((juce::uint8) 0xcc);
    g.setColour(ink);
    g.drawRoundedRectangle(chain.reduced(0.5f), 6.0f, 1.0f);

    // Linked links overlap; unlinked ones stand apart with a small gap.
    const float cx = chain.getCentreX(), cy = chain.getCentreY();
    // The gap shifts the two 16 px outlines about cx: at 3 they overlap by 3 px, at 7 they stand 1
    // px apart.
    const float gap = linked ? 3.0f : 7.0f;
    g.drawRoundedRectangle({cx - 5.0f - gap / 2.0f - 8.0f, cy - 4.5f, 16.0f, 9.0f}, 4.5f, 2.0f);
    g.drawRoundedRectangle({cx + 5.0f + gap / 2.0f - 8.0f, cy - 4.5f, 16.0f, 9.0f}, 4.5f, 2.0f);
}
