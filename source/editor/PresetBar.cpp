#include "editor/PresetBar.h"

#include "ui/Art.h"
#include "ui/Palette.h"
#include "ui/Type.h"

#include <TalvoArt.h>

namespace presets
{
namespace
{
constexpr int kArrowZone = 30; // px at each end that step instead of opening the list
} // namespace

PresetBar::PresetBar(Bank& b, juce::Colour accentColour)
    : bank(b)
    , accent(accentColour)
{
    setTooltip("Starting points for vocals, bass, guitar, drums and more. Click for the list, or use the arrows.");
    startTimer(166);
}

PresetBar::~PresetBar()
{
    stopTimer();
    if (menuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}

int PresetBar::shownPreset() const
{
    const int c = bank.current();
    return c >= 0 && (size_t) c < bank.presets.size() ? c : -1;
}

juce::String PresetBar::titleText() const
{
    const int i = shownPreset();
    return i >= 0 ? bank.presets[(size_t) i].name.toUpperCase() : juce::String("PRESETS");
}

juce::String PresetBar::captionText() const
{
    const int i = shownPreset();
    if (i < 0)
        return {};
    return bank.presets[(size_t) i].category.toUpperCase() + (edited ? "  -  EDITED" : "");
}

//==============================================================================
void PresetBar::mouseEnter(const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void PresetBar::mouseExit(const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void PresetBar::mouseDown(const juce::MouseEvent& e)
{
    const int n = (int) bank.presets.size();
    if (n == 0)
        return;

    // Any non-negative index, even one past the list, steps from its place in the list.
    const int c = bank.current();
    const int x = e.getPosition().x;
    if (x < kArrowZone)
        loadFromBar(c >= 0 ? (c % n + n - 1) % n : n - 1);
    else if (x > getWidth() - kArrowZone)
        loadFromBar(c >= 0 ? (c % n + 1) % n : 0);
    else
        showMenu();
}

void PresetBar::loadFromBar(int index)
{
    bank.load(index);
    edited = false;
    repaint();
}

juce::PopupMenu PresetBar::buildMenu() const
{
    juce::StringArray categories;
    for (const auto& p : bank.presets)
        if (!categories.contains(p.category, false))
            categories.add(p.category);

    juce::PopupMenu menu;
    // A menu on the desktop does not inherit the editor's look; hand it over so the list
    // is drawn in the rack colours.
    menu.setLookAndFeel(&getLookAndFeel());
    const int c = bank.current();
    for (const auto& category : categories)
    {
        menu.addSectionHeader(category.toUpperCase());
        for (size_t i = 0; i < bank.presets.size(); ++i)
            if (bank.presets[i].category == category)
                menu.addItem((int) i + 1, bank.presets[i].name, true, (int) i == c);
    }
    return menu;
}

void PresetBar::showMenu()
{
    menuOpen = true;
    buildMenu().showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(this).withMinimumWidth(getWidth()).withMaximumNumColumns(2),
        [safe = juce::Component::SafePointer<PresetBar>(this)](int result) { menuClosed(safe, result); });
}

void PresetBar::menuClosed(juce::Component::SafePointer<PresetBar> bar, int result)
{
    if (bar == nullptr)
        return;
    bar->menuOpen = false;
    if (result > 0)
        bar->loadFromBar(result - 1);
}

//==============================================================================
void PresetBar::timerCallback()
{
    if (menuOpen && !isShowing())
    {
        juce::PopupMenu::dismissAllActiveMenus();
        menuOpen = false;
    }

    const bool nowEdited = bank.edited();
    const int index = bank.current();
    if (nowEdited != edited || index != shownIndex)
    {
        edited = nowEdited;
        shownIndex = index;
        repaint();
    }
}

void PresetBar::paint(juce::Graphics& g)
{
    const float h = (float) getHeight();
    const auto R = getLocalBounds().toFloat().reduced(0.5f);

    g.setColour(ui::colours::displayWell);
    g.fillRoundedRectangle(R.reduced(2.0f), 6.0f);
    art::nine(g, art::load(TalvoArt::recess2_png, TalvoArt::recess2_pngSize), R, 28);

    if (hover)
    {
        g.setColour(accent.withAlpha((juce::uint8) 0x80));
        g.drawRoundedRectangle(R.reduced(2.5f), 6.0f, 1.0f);
    }

    auto T = R.reduced(4.0f, 0.0f);
    const auto left = T.removeFromLeft(juce::jmin(T.getWidth(), 26.0f));
    const auto right = T.removeFromRight(juce::jmin(T.getWidth(), 26.0f));
    const float cy = 0.5f + (h - 1.0f) / 2.0f;
    juce::Path arrows;
    arrows.addTriangle(left.getCentreX() + 2.7f, cy - 4.5f, left.getCentreX() + 2.7f, cy + 4.5f,
                       left.getCentreX() - 3.6f, cy);
    arrows.addTriangle(right.getCentreX() - 2.7f, cy - 4.5f, right.getCentreX() - 2.7f, cy + 4.5f,
                       right.getCentreX() + 3.6f, cy);
    g.setColour(ui::colours::dim);
    g.fillPath(arrows);

    const auto caption = captionText();
    if (caption.isNotEmpty())
    {
        const auto top = T.removeFromTop(0.42f * (h - 1.0f));
        g.setColour(accent.withAlpha((juce::uint8) 0xD9));
        g.setFont(ui::engraved(9.0f, true, 0.12f));
        g.drawText(caption, top.withTrimmedTop(3.0f), juce::Justification::centred, true);
    }

    g.setColour(shownPreset() >= 0 ? ui::colours::text : ui::colours::dim);
    g.setFont(ui::engraved(13.0f, true, 0.08f));
    g.drawFittedText(titleText(), T.toNearestInt(), juce::Justification::centred, 1, 0.8f);
}
} // namespace presets
