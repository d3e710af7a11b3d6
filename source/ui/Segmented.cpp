/*
 * Draws a row of equal cells and keeps the picked one in step with a plug-in parameter. A press
 * becomes an index through indexAt and goes to the attachment, not to `selected`; the attachment's
 * callback then stores the value, repaints and calls onChange, so clicks and host automation take
 * the same path. Hover lives apart in `hovered`, -1 for none, and affects only the drawing.
 */
#include "ui/Segmented.h"

#include "ui/Art.h"
#include "ui/Painters.h"
#include "ui/Palette.h"
#include "ui/Type.h"

#include <TalvoArt.h>

namespace ui
{
namespace
{
juce::RangedAudioParameter& existing(juce::AudioProcessorValueTreeState& state, const juce::String& paramID)
{
    // The reference lets the tree constructor delegate in its initialiser list; an unknown ID
    // trips the assertion in debug builds.
    auto* found = state.getParameter(paramID);
    jassert(found != nullptr);
    return *found;
}
} // namespace

Segmented::Segmented(juce::RangedAudioParameter& parameter, const juce::StringArray& labelTexts, juce::Colour accent)
    : labels(labelTexts)
    , colour(accent)
    , attachment(
          parameter,
          [this](float value)
          {
              selected = juce::roundToInt(value);
              repaint();
              if (onChange)
                  onChange(selected);
          },
          nullptr)
{
    // Without this, `selected` would stay 0 until the parameter's next change. onChange is still
    // empty here, so its owner does not hear this first value.
    attachment.sendInitialUpdate();
}

Segmented::Segmented(juce::AudioProcessorValueTreeState& state, const juce::String& paramID,
                     const juce::StringArray& labelTexts, juce::Colour accent)
    : Segmented(existing(state, paramID), labelTexts, accent)
{
}

Segmented::~Segmented() = default;

int Segmented::indexAt(int x) const
{
    const int n = labels.size();
    // Integer division picks the cell: with 4 labels over 322 px, x = 160 gives 640 / 322 = 1 and
    // x = 161 gives 2. Positions outside the component clamp to the end cells.
    return juce::jlimit(0, juce::jmax(n - 1, 0), n * x / juce::jmax(getWidth(), 1));
}

void Segmented::mouseMove(const juce::MouseEvent& e) { setHovered(labels.isEmpty() ? -1 : indexAt(e.x)); }

void Segmented::mouseExit(const juce::MouseEvent&) { setHovered(-1); }

void Segmented::setHovered(int index)
{
    // Moves within one segment draw nothing new.
    if (index == hovered)
        return;
    hovered = index;
    repaint();
}

void Segmented::mouseDown(const juce::MouseEvent& e)
{
    // With no labels indexAt still returns 0, which must not reach the parameter.
    if (labels.isEmpty())
        return;
    const int index = indexAt(e.x);
    if (index != selected)
        attachment.setValueAsCompleteGesture((float) index);
}

void Segmented::paint(juce::Graphics& g)
{
    const float W1 = (float) juce::jmax(getWidth() - 1, 0), H1 = (float) juce::jmax(getHeight() - 1, 0);
    const auto S = colour.interpolatedWith(colours::lamp, 0.55f);

    g.setColour(colours::selectorWell);
    g.fillRoundedRectangle({0.5f, 0.5f, W1, H1}, 5.0f);
    g.setColour(colours::sheen);
    g.drawLine(4.5f, H1, W1 - 3.5f, H1, 1.0f);

    const int n = labels.size();
    if (n == 0)
        return;

    // At 322 px with 4 labels, cells start every 321 / 4 = 80.25 px and are 76.25 px wide, which
    // leaves 4 px between neighbours.
    const float sw = W1 / (float) n;
    const float cw = juce::jmax(sw - 4.0f, 0.0f), ch = juce::jmax(H1 - 5.0f, 0.0f);
    const auto font = engraved(ch < 22.0f ? 9.5f : 10.5f, true, 0.1f);
    const auto down = art::load(TalvoArt::button_down_png, TalvoArt::button_down_pngSize);
    const auto up = art::load(TalvoArt::button_up_png, TalvoArt::button_up_pngSize);

    for (int i = 0; i < n; ++i)
    {
        const float x = (float) i * sw + 2.5f;
        const bool isSelected = i == selected, isHovered = i == hovered;

        art::nine(g, isSelected ? down : up, {x - 1.5f, 1.5f, cw + 3.0f, ch + 3.0f}, 22);

        if (!isSelected && isHovered)
        {
            g.setColour(colours::hoverVeil);
            g.fillRoundedRectangle({x, 3.0f, cw, ch}, 3.5f);
        }

        if (isSelected)
        {
            g.setColour(S.withAlpha((juce::uint8) 0x14));
            g.fillRoundedRectangle({x + 1.5f, 4.5f, juce::jmax(cw - 3.0f, 0.0f), juce::jmax(ch - 3.0f, 0.0f)}, 3.5f);
            // LED bar centred at the top of the cell.
            const float bw = cw / 2.0f, bx = x + 0.25f * cw;
            g.setColour(S.withAlpha((juce::uint8) 0x66));
            g.fillRoundedRectangle({bx - 1.5f, 4.5f, bw + 3.0f, 5.0f}, 1.5f);
            g.setColour(S);
            g.fillRoundedRectangle({bx, 6.0f, bw, 2.0f}, 1.0f);
        }

        const float y = isSelected ? 4.5f : 3.0f; // the pressed segment's label sits lower
        plateText(g, labels[i], {x, y, cw, ch}, juce::Justification::centred, font,
                  isSelected ? S : (isHovered ? colours::text : colours::dim));
    }
}
} // namespace ui
