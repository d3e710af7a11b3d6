#include "editor/EditorScale.h"

#include "editor/PannerTabs.h"
#include "editor/PresetBar.h"
#include "editor/Settings.h"
#include "editor/SphereView.h"
#include "processor/WindowScale.h"
#include "ui/Knob.h"
#include "ui/Painters.h"
#include "ui/Segmented.h"
#include "ui/Type.h"

#include <cmath>

namespace
{
// Free header space left of the preset bar, centred on its row.
const juce::Rectangle<int> kButtonArea{734, 27, 56, 22};

juce::String percentText(int percent) { return juce::String(percent) + " %"; }

// A click on a control belongs to the control; the menu opens on the faceplate itself and on
// what only shows things (sections, meters, captions).
bool isOnControl(const juce::Component* c, const juce::Component& editor)
{
    for (; c != nullptr && c != &editor; c = c->getParentComponent())
        if (dynamic_cast<const juce::Button*>(c) != nullptr || dynamic_cast<const juce::Slider*>(c) != nullptr
            || dynamic_cast<const juce::TextEditor*>(c) != nullptr || dynamic_cast<const juce::ComboBox*>(c) != nullptr
            || dynamic_cast<const ui::Knob*>(c) != nullptr || dynamic_cast<const ui::Segmented*>(c) != nullptr
            || dynamic_cast<const PannerTabs*>(c) != nullptr || dynamic_cast<const SphereView*>(c) != nullptr
            || dynamic_cast<const presets::PresetBar*>(c) != nullptr)
            return true;
    return false;
}
} // namespace

EditorScale::SizeButton::SizeButton()
    : juce::Button("Window size")
{
    setTooltip("Window size (Ctrl + and Ctrl -)");
    setWantsKeyboardFocus(false);
}

void EditorScale::SizeButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto r = getLocalBounds().toFloat();
    if (highlighted || down)
    {
        g.setColour(juce::Colours::white.withAlpha(down ? 0.14f : 0.08f));
        g.fillRoundedRectangle(r.reduced(0.5f), 4.0f);
        g.setColour(juce::Colours::black.withAlpha(0.45f));
        g.drawRoundedRectangle(r.reduced(0.5f), 4.0f, 1.0f);
    }
    ui::plateText(g, getButtonText(), r, juce::Justification::centred, ui::engraved(11.0f, true, 0.08f),
                  highlighted ? ui::plateInk() : ui::plateInkDim());
}

EditorScale::EditorScale(juce::AudioProcessorEditor& e, std::atomic<int>& s)
    : editor(e)
    , session(s)
{
    // The layout has one size; hosts that resize their frame get it back in the editor's units.
    editor.setResizeLimits(editor.getWidth(), editor.getHeight(), editor.getWidth(), editor.getHeight());

    const int saved = session.load();
    user = windowscale::isStep(saved) ? saved : settings::defaultWindowScale();
    session.store(user);

    button.setBounds(kButtonArea);
    button.onClick = [this] { showMenu(button.getScreenBounds()); };
    editor.addAndMakeVisible(button);

    editor.setWantsKeyboardFocus(true);
    editor.addKeyListener(this);
    editor.addMouseListener(this, true);
    apply();
}

EditorScale::~EditorScale()
{
    editor.removeMouseListener(this);
    editor.removeKeyListener(this);
}

void EditorScale::setHostScale(float scale)
{
    host = std::isfinite(scale) && scale > 0.0f ? juce::jlimit(0.25f, 8.0f, scale) : 1.0f;
    apply();
}

void EditorScale::choose(int percent)
{
    if (!windowscale::isStep(percent))
        return;
    user = percent;
    session.store(percent);
    settings::saveDefaultWindowScale(percent);
    apply();
}

void EditorScale::apply()
{
    button.setButtonText(percentText(user));
    const float factor = host * (float) user / 100.0f;
    if (factor == applied)
        return;
    applied = factor;
    // The base class keeps the factor as the one transform the wrappers expect on the editor.
    editor.juce::AudioProcessorEditor::setScaleFactor(factor);
    // JUCE's LV2 wrapper follows only a change of size, not of transform, and fits the editor back
    // into the frame it then gets: one pixel wider for a moment, and back to the one allowed size,
    // makes it measure the window again and keep the last measure.
    if (editor.processor.wrapperType == juce::AudioProcessor::wrapperType_LV2 && editor.getParentComponent() != nullptr)
    {
        const int w = editor.getWidth(), h = editor.getHeight();
        editor.setResizeLimits(w, h, w + 1, h);
        editor.setBounds(editor.getBounds().withWidth(w + 1));
        editor.setResizeLimits(w, h, w, h);
    }
}

juce::PopupMenu EditorScale::buildMenu() const
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&editor.getLookAndFeel());
    menu.addSectionHeader("WINDOW SIZE");
    for (const int step : windowscale::kSteps)
        menu.addItem(step, percentText(step), true, step == user);
    return menu;
}

void EditorScale::showMenu(juce::Rectangle<int> area)
{
    buildMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&editor).withTargetScreenArea(area),
                              [this, safe = juce::Component::SafePointer<juce::Component>(&editor)](int result)
                              {
                                  if (safe != nullptr && result != 0)
                                      choose(result);
                              });
}

void EditorScale::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() && !isOnControl(e.eventComponent, editor))
        showMenu(juce::Rectangle<int>(1, 1).withPosition(e.getScreenPosition()));
}

bool EditorScale::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();
    if (!mods.isCommandDown() || mods.isAltDown())
        return false;
    const int code = key.getKeyCode();
    if (code == '+' || code == '=' || code == juce::KeyPress::numberPadAdd)
        choose(windowscale::stepped(user, 1));
    else if (code == '-' || code == juce::KeyPress::numberPadSubtract)
        choose(windowscale::stepped(user, -1));
    else if (code == '0' || code == juce::KeyPress::numberPad0)
        choose(windowscale::kNormal);
    else
        return false;
    return true;
}

void EditorScale::followSession()
{
    if (const int saved = session.load(); windowscale::isStep(saved) && saved != user)
    {
        user = saved;
        apply();
    }
}
