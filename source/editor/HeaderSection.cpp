#include "editor/HeaderSection.h"

#include "processor/Parameters.h"
#include "ui/Painters.h"
#include "ui/Palette.h"
#include "ui/Skin.h"
#include "ui/Type.h"

#include <cmath>

namespace
{
using params::GlobalParam;

constexpr int kRowInset = 66; // the header row lines up with the rack ears' inner edge

// The amount gain match shows, in tenths of a dB.
int matchTenths(float db)
{
    return std::isfinite(db) ? juce::roundToInt(juce::jlimit(-999.0f, 999.0f, db) * 10.0f) : 0;
}

// "MATCH +1.3 dB": one decimal, its sign always shown; values that round to zero read +0.0.
juce::String matchText(int tenths)
{
    const int magnitude = std::abs(tenths);
    return juce::String("MATCH ") + (tenths < 0 ? "-" : "+") + juce::String(magnitude / 10) + "."
           + juce::String(magnitude % 10) + " dB";
}
} // namespace

// The attachments keep references to the buttons, so the class must declare them after the
// buttons: built later, destroyed earlier.
HeaderSection::HeaderSection(juce::AudioProcessorValueTreeState& parameters, presets::Bank& bank)
    : Section({}, {}, kAccent, 0)
    , compareAttachment(std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
          parameters, params::id(GlobalParam::compare), compareButton))
    , gainMatchAttachment(std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
          parameters, params::id(GlobalParam::gainMatch), gainMatchButton))
{
    presetBar = std::make_unique<presets::PresetBar>(bank, kAccent);

    compareButton.setColour(juce::ToggleButton::tickColourId, ui::colours::compare);
    gainMatchButton.setColour(juce::ToggleButton::tickColourId, ui::colours::master);
    compareButton.setTooltip("Hear the untouched signal");
    gainMatchButton.setTooltip("Keep the output as loud as the input");

    addAndMakeVisible(*presetBar);
    addAndMakeVisible(compareButton);
    addAndMakeVisible(gainMatchButton);
}

HeaderSection::~HeaderSection() = default;

void HeaderSection::resized()
{
    auto row = getLocalBounds().reduced(kRowInset, 0);
    // Centres a control in its slice, then moves it 4 pixels down; a 30-pixel button in the
    // 68-pixel strip starts at y = 23.
    const auto placeInSlice = [](juce::Component& c, juce::Rectangle<int> slice, int w, int h)
    { c.setBounds(slice.withSizeKeepingCentre(w, h).translated(0, 4)); };
    placeInSlice(gainMatchButton, row.removeFromRight(170), 170, 30);
    row.removeFromRight(8);
    placeInSlice(compareButton, row.removeFromRight(160), 160, 30);
    row.removeFromRight(16);
    placeInSlice(*presetBar, row.removeFromRight(250), 250, 38);
}

void HeaderSection::paintFace(juce::Graphics& g, const ShownPanner&) const
{
    const auto& skin = ui::skinStore();
    const float x = (float) (getX() + kRowInset);
    const float rowW = (float) juce::jmax(getWidth() - 2 * kRowInset, 0);
    const auto brandFont = ui::engraved(28.0f, true, 0.14f);
    ui::plateText(g, "TALVO", {x, (float) getY() + 10.0f, rowW, 32.0f}, juce::Justification::bottomLeft, brandFont,
                  ui::plateInk());
    // The second word starts 14 pixels after the measured end of the first, so it moves along if
    // the brand font changes. The width below is held at zero or more for a very narrow strip.
    const float productX = x + std::ceil(ui::textWidth(brandFont, "TALVO")) + 14.0f;
    ui::plateText(g, "GYREL", {productX, (float) getY() + 10.0f, juce::jmax(x + rowW - productX, 0.0f), 30.0f},
                  juce::Justification::bottomLeft, ui::engraved(17.0f, true, 0.42f), skin.brandInk);
    ui::plateText(g, juce::String("spherical motion panner").toUpperCase(), {x, (float) getY() + 46.0f, rowW, 14.0f},
                  juce::Justification::centredLeft, ui::engraved(9.5f, true, 0.3f), ui::plateInkDim());
}

void HeaderSection::update(float matchDb)
{
    // The preset display follows the bank on the editor's tick (it costs no wake-up of its own).
    presetBar->timerCallback();

    // A text is formed only when what it shows changes, so a steady tick builds no strings.
    if (const bool dry = compareButton.getToggleState(); dry != compareShown)
    {
        compareShown = dry;
        compareButton.setButtonText(dry ? "HEARING DRY" : "COMPARE");
    }
    const int match = gainMatchButton.getToggleState() ? matchTenths(matchDb) : kNoMatch;
    if (match != matchShown)
    {
        matchShown = match;
        gainMatchButton.setButtonText(match == kNoMatch ? juce::String("GAIN MATCH") : matchText(match));
    }
}
