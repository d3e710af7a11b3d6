#include "editor/PresetBar.h"

#include "ui/Art.h"
#include "ui/Palette.h"
#include "ui/Type.h"

#include <TalvoArt.h>

#include <algorithm>

namespace presets
{
namespace
{
constexpr int kArrowZone = 30; // px at each end that step instead of opening the list
const char* const kNameField = "name";
const juce::String kEllipsis{juce::CharPointer_UTF8("\xe2\x80\xa6")};
} // namespace

PresetBar::PresetBar(Bank& b, juce::Colour accentColour)
    : bank(b)
    , accent(accentColour)
{
    setTooltip("Starting points for vocals, bass, guitar, drums and more. Click for the list, or use the arrows.");
}

PresetBar::~PresetBar()
{
    stopTimer();
    if (menuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
    // Entries whose dialog has already closed are null by now, and deleting null does nothing.
    for (auto& dialog : dialogs)
        dialog.deleteAndZero();
}

int PresetBar::shownPreset() const
{
    const int c = bank.current();
    return c >= 0 && (size_t) c < bank.presets.size() ? c : -1;
}

// An index outside the factory list counts as no factory preset here, so the title falls through
// to the user preset's name and then to the placeholder.
juce::String PresetBar::titleText() const
{
    const int i = shownPreset();
    if (i >= 0)
        return bank.presets[(size_t) i].name.toUpperCase();
    const auto user = bank.currentUser();
    return user.isNotEmpty() ? user.toUpperCase() : juce::String("PRESETS");
}

// Empty when neither a factory nor a user preset is current. paint relies on that to drop the
// caption line and dim the title.
juce::String PresetBar::captionText() const
{
    const int i = shownPreset();
    juce::String category;
    if (i >= 0)
        category = bank.presets[(size_t) i].category;
    else if (bank.currentUser().isNotEmpty())
        category = presets::kUserCategory;
    else
        return {};
    return category.toUpperCase() + (edited ? "  -  EDITED" : "");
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
    // An empty factory list ends here, which also keeps stepPosition from taking a remainder by
    // zero.
    if (bank.presets.empty())
        return;
    // In a bar 200 px wide, x from 0 to 29 steps back, 171 to 199 steps forward, and 30 to 170
    // opens the list.
    const int x = e.getPosition().x;
    if (x < kArrowZone)
        step(-1);
    else if (x > getWidth() - kArrowZone)
        step(+1);
    else
        showMenu();
}

// Returns positions in `users`, not copies, so the result holds only until `users` is read again.
std::vector<int> PresetBar::usableUsers() const
{
    std::vector<int> out;
    for (size_t i = 0; i < users.size(); ++i)
        if (users[i].problem.isEmpty())
            out.push_back((int) i);
    return out;
}

// Positions run 0 to n - 1 for the factory presets and from n on for the usable user presets. With
// 10 factory presets an index of 12 counts as position 2, and the second usable user preset is
// position 11. Needs a non-empty bank and an up-to-date `users`.
int PresetBar::stepPosition() const
{
    const int n = (int) bank.presets.size();
    // Any non-negative index, even one past the list, steps from its place in the list.
    if (const int c = bank.current(); c >= 0)
        return c % n;
    const auto user = bank.currentUser();
    const auto usable = usableUsers();
    for (size_t k = 0; k < usable.size(); ++k)
        if (users[(size_t) usable[k]].name == user)
            return n + (int) k;
    return -1;
}

void PresetBar::step(int delta)
{
    // The folder is read on each step, before any position is worked out, so files added or
    // removed since the last step are taken into account.
    users = store.list();
    const auto usable = usableUsers();
    const int n = (int) bank.presets.size();
    const int total = n + (int) usable.size();
    const int at = stepPosition();
    // Adding total keeps the left side of % from going negative, which would give a negative
    // result. With 10 factory and 2 usable user presets, stepping back from 0 gives (0 + 12 - 1) %
    // 12 = 11, the last user preset, and stepping on from 11 gives 0. With no current position,
    // forward starts at the first preset and back at the last.
    const int next = at >= 0 ? (at + total + delta) % total : (delta > 0 ? 0 : total - 1);
    if (next < n)
        loadFromBar(next);
    else
        loadUser(users[(size_t) usable[(size_t) (next - n)]]);
}

void PresetBar::loadFromBar(int index)
{
    bank.load(index);
    // Cleared at once so that the next paint does not show the old mark until the timer catches
    // up.
    edited = false;
    repaint();
}

void PresetBar::loadUser(const presets::UserPresets::Entry& entry)
{
    // The file is read afresh, as it may have changed since the folder was listed. A failed read
    // leaves the bank untouched and is reported in a dialog.
    const auto loaded = presets::UserPresets::read(entry.file);
    if (loaded.error.isNotEmpty())
    {
        DBG("User preset skipped: " << loaded.error);
        tell("Cannot load \"" + entry.name + "\"", loaded.error + ".");
        return;
    }
    bank.loadUser(loaded.preset);
    edited = false;
    repaint();
}

juce::PopupMenu PresetBar::buildMenu()
{
    // Compared with case, to match the == in the item loop. If case were ignored here, a preset
    // whose category differs only in case would get no header and be left out of the menu.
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

    // The item IDs below are positions in this list, and menuItemChosen looks the choice up in the
    // same member.
    users = store.list();
    // A factory index takes precedence, so a factory preset and a user preset are never ticked
    // together. The empty name also hides Rename and Delete below.
    const auto user = c >= 0 ? juce::String() : bank.currentUser();
    menu.addSectionHeader(juce::String(presets::kUserCategory).toUpperCase());
    for (size_t i = 0; i < users.size(); ++i)
    {
        const auto& entry = users[i];
        if (entry.problem.isNotEmpty())
        {
            DBG("User preset skipped: " << entry.file.getFullPathName() << ": " << entry.problem);
        }
        menu.addItem(kUserItem + (int) i,
                     entry.problem.isEmpty() ? entry.name : entry.name + "  (" + entry.problem + ")",
                     entry.problem.isEmpty(), user.isNotEmpty() && entry.name == user);
    }
    menu.addItem(saveItem, "Save preset" + kEllipsis);
    // Rename and Delete act on the current user preset, so they are offered only while the store
    // still has it.
    if (user.isNotEmpty() && store.exists(user))
    {
        menu.addItem(renameItem, "Rename \"" + user + "\"" + kEllipsis);
        menu.addItem(deleteItem, "Delete \"" + user + "\"" + kEllipsis);
    }
    menu.addItem(openFolderItem, "Open preset folder");
    return menu;
}

void PresetBar::showMenu()
{
    // While the list is open the bar keeps its own timer, so a list left open in a window that
    // is hidden (and may stop ticking) still goes.
    menuOpen = true;
    startTimer(166);
    buildMenu().showMenuAsync(
        juce::PopupMenu::Options().withTargetComponent(this).withMinimumWidth(getWidth()).withMaximumNumColumns(2),
        [safe = juce::Component::SafePointer<PresetBar>(this)](int result) { menuClosed(safe, result); });
}

void PresetBar::menuClosed(juce::Component::SafePointer<PresetBar> bar, int result)
{
    if (bar == nullptr)
        return;
    bar->menuOpen = false;
    bar->stopTimer();
    bar->menuItemChosen(result);
}

void PresetBar::menuItemChosen(int result)
{
    // Undoes the offsets given in buildMenu: 3 is factory preset 2, and 10002 is users[2]. Both
    // ranges are checked against the current sizes before indexing.
    if (result > 0 && result <= (int) bank.presets.size())
        loadFromBar(result - 1);
    else if (result >= kUserItem && result < kUserItem + (int) users.size())
        loadUser(users[(size_t) (result - kUserItem)]);
    else if (result == saveItem)
        askToSave();
    else if (result == renameItem)
        askToRename();
    else if (result == deleteItem)
        askToDelete();
    else if (result == openFolderItem)
    {
        // The folder need not exist before the first save, so it is created before the file
        // manager is asked to open it.
        if (store.folder.createDirectory())
            store.folder.startAsProcess();
    }
}

//==============================================================================
void PresetBar::openDialog(std::unique_ptr<juce::AlertWindow> dialog, std::function<void(int, juce::String)> done)
{
    // Inside the editor's window: a window of its own could open behind the host's.
    auto* window = getTopLevelComponent();
    // Ownership passes to the modal state, which deletes the box once it is dismissed. `dialogs`
    // only watches it, so that the destructor can delete one still open.
    auto* box = dialog.release();
    // Drops the entries of dialogs that have since been deleted, so the list does not grow with
    // each one opened.
    dialogs.erase(std::remove_if(dialogs.begin(), dialogs.end(), [](const auto& d) { return d == nullptr; }),
                  dialogs.end());
    dialogs.emplace_back(box);
    window->addAndMakeVisible(box);
    box->setLookAndFeel(&getLookAndFeel());
    box->setCentrePosition(window->getLocalBounds().getCentre());
    box->enterModalState(
        true,
        juce::ModalCallbackFunction::create(
            [safe = juce::Component::SafePointer<juce::AlertWindow>(box), done = std::move(done)](int result)
            {
                // A dialog deleted before it was answered (with its bar) has nothing
                // to report, and its bar may be gone too.
                if (safe == nullptr)
                    return;
                // The box still exists while its callback runs, so the field can be read here.
                // Dialogs without a text field report an empty string.
                const auto* field = safe->getTextEditor(kNameField);
                done(result, field != nullptr ? field->getText() : juce::String());
            }),
        true);
}

void PresetBar::tell(const juce::String& title, const juce::String& message)
{
    auto box = std::make_unique<juce::AlertWindow>(title, message, juce::MessageBoxIconType::WarningIcon);
    box->addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
    openDialog(std::move(box), [](int, juce::String) {});
}

void PresetBar::askToSave()
{
    auto box =
        std::make_unique<juce::AlertWindow>("Save preset", "Name of the new preset:", juce::MessageBoxIconType::NoIcon);
    const int c = shownPreset();
    // The field starts with the current preset's name, so saving over a user preset takes no
    // typing but still goes through the Replace question.
    box->addTextEditor(kNameField, c >= 0 ? bank.presets[(size_t) c].name : bank.currentUser());
    box->addButton("Save", 1, juce::KeyPress(juce::KeyPress::returnKey));
    box->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    openDialog(std::move(box),
               [safe = juce::Component::SafePointer<PresetBar>(this)](int result, juce::String typed)
               {
                   // 0 is Cancel. The bar is tested first because the dialog's answer can outlive
                   // it.
                   if (safe == nullptr || result == 0)
                       return;
                   const auto checked = presets::UserPresets::checkName(typed);
                   if (checked.error.isNotEmpty())
                       return safe->tell("Cannot save the preset", checked.error);
                   if (!safe->store.exists(checked.name))
                       return safe->save(checked.name);
                   auto confirm = std::make_unique<juce::AlertWindow>(
                       "Replace preset", "A preset named \"" + checked.name + "\" already exists. Replace it?",
                       juce::MessageBoxIconType::QuestionIcon);
                   // Replace gets no shortcut key, unlike Save in the dialog before it.
                   confirm->addButton("Replace", 1);
                   confirm->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
                   // The checked name is captured by value, as the first dialog and its text are
                   // gone by the time this one is answered.
                   safe->openDialog(std::move(confirm),
                                    [safe, name = checked.name](int ok, juce::String)
                                    {
                                        if (safe != nullptr && ok != 0)
                                            safe->save(name);
                                    });
               });
}

void PresetBar::save(const juce::String& name)
{
    if (const auto error = store.save(name, bank.stateBytes()); error.isNotEmpty())
        return tell("Cannot save the preset", error);
    // Read back: what is current is what the file holds.
    const auto loaded = store.read(name);
    if (loaded.error.isNotEmpty())
        return tell("Cannot save the preset", loaded.error + ".");
    // Marks the preset as current without loading it, and is reached only after both the write and
    // the read back succeed.
    bank.markUser(loaded.preset);
    edited = false;
    repaint();
}

void PresetBar::askToRename()
{
    // The name is fixed when the dialog opens, so a preset change while it is up does not alter
    // which file gets renamed.
    const auto from = bank.currentUser();
    if (from.isEmpty())
        return;
    auto box = std::make_unique<juce::AlertWindow>("Rename preset",
                                                   "New name for \"" + from + "\":", juce::MessageBoxIconType::NoIcon);
    box->addTextEditor(kNameField, from);
    box->addButton("Rename", 1, juce::KeyPress(juce::KeyPress::returnKey));
    box->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    openDialog(std::move(box),
               [safe = juce::Component::SafePointer<PresetBar>(this), from](int result, juce::String typed)
               {
                   if (safe == nullptr || result == 0)
                       return;
                   if (const auto error = safe->store.rename(from, typed); error.isNotEmpty())
                       return safe->tell("Cannot rename the preset", error);
                   // The typed text goes through checkName again, so that the file is looked up
                   // under the checked name rather than the raw input.
                   const auto loaded = safe->store.read(presets::UserPresets::checkName(typed).name);
                   // The bank is marked only if the renamed preset is still the current one;
                   // otherwise the mark would move to a preset the user has left.
                   if (loaded.error.isEmpty() && safe->bank.currentUser() == from)
                       safe->bank.markUser(loaded.preset);
                   safe->repaint();
               });
}

void PresetBar::askToDelete()
{
    const auto name = bank.currentUser();
    if (name.isEmpty())
        return;
    auto box = std::make_unique<juce::AlertWindow>("Delete preset",
                                                   "Delete the preset \"" + name + "\"? This cannot be undone.",
                                                   juce::MessageBoxIconType::QuestionIcon);
    box->addButton("Delete", 1);
    box->addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    openDialog(std::move(box),
               [safe = juce::Component::SafePointer<PresetBar>(this), name](int result, juce::String)
               {
                   if (safe == nullptr || result == 0)
                       return;
                   if (const auto error = safe->store.remove(name); error.isNotEmpty())
                       return safe->tell("Cannot delete the preset", error);
                   // Another preset may have been loaded while the question was open, and its mark
                   // must stay.
                   if (safe->bank.currentUser() == name)
                       safe->bank.forgetUser();
                   safe->repaint();
               });
}

//==============================================================================
void PresetBar::timerCallback()
{
    if (menuOpen && !isShowing())
    {
        juce::PopupMenu::dismissAllActiveMenus();
        menuOpen = false;
        stopTimer();
    }

    // A restored session that names a user preset: its file tells what the edits are measured
    // from. Read once per name; a missing or broken file leaves the mark off.
    if (const auto user = bank.currentUser();
        user.isNotEmpty() && user != restoreLookedUp && bank.current() < 0 && bank.snapshot().empty())
    {
        restoreLookedUp = user;
        if (const auto loaded = store.read(user); loaded.error.isEmpty())
            bank.markUser(loaded.preset);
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
    // The arrow column spans x = 4.5 to 30.5, which puts the arrow's centre at 17.5, inside the 30
    // px that mouseDown treats as the step zone.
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
        // The caption takes the top 42 percent and the title is centred in the rest. Without a
        // caption the title keeps the full height.
        const auto top = T.removeFromTop(0.42f * (h - 1.0f));
        g.setColour(accent.withAlpha((juce::uint8) 0xD9));
        g.setFont(ui::engraved(9.0f, true, 0.12f));
        g.drawText(caption, top.withTrimmedTop(3.0f), juce::Justification::centred, true);
    }

    g.setColour(captionText().isNotEmpty() ? ui::colours::text : ui::colours::dim);
    g.setFont(ui::engraved(13.0f, true, 0.08f));
    // A long name is squeezed to no less than 80 percent of its width before it is cut short.
    g.drawFittedText(titleText(), T.toNearestInt(), juce::Justification::centred, 1, 0.8f);
}
} // namespace presets
