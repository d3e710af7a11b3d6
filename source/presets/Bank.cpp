/*
 * Applies a preset to the parameters in two passes, defaults first and then the listed values, and
 * records which preset is current as a property on the state tree. The tree is the source of
 * truth: listener callbacks mirror its two properties into members, so an edit made here and a
 * whole state swapped in from outside take the same route. Edit detection compares live normalised
 * values with a list computed from the preset, paired by position.
 */
#include "presets/Bank.h"

#include <cmath>

namespace presets
{
namespace
{
const juce::Identifier kPresetProperty{"preset"};
const juce::Identifier kUserProperty{"user_preset"};

juce::StringArray keptIds()
{
    juce::StringArray ids;
    ids.addIfNotAlreadyThere("compare");
    ids.addIfNotAlreadyThere("gain_match");
    return ids;
}

// One change gesture per parameter, so hosts record a preset load as ordinary automation.
void setAsGesture(juce::RangedAudioParameter& p, float normalised)
{
    p.beginChangeGesture();
    p.setValueNotifyingHost(normalised);
    p.endChangeGesture();
}
} // namespace

Bank::Bank(juce::AudioProcessorValueTreeState& s, std::vector<Preset> factory)
    : state(s)
    , presets(std::move(factory))
    , keep(keptIds())
{
    // Registering reports nothing about properties the tree already holds, so the redirect handler
    // is called once by hand to pick them up.
    state.state.addListener(this);
    valueTreeRedirected(state.state);
}

Bank::~Bank() { state.state.removeListener(this); }

void Bank::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == kPresetProperty || property == kUserProperty)
        valueTreeRedirected(tree);
}

// Also runs inside load() and markUser(), whose property writes call back on the same thread with
// the guard held; this works because the lock is re-entrant. A missing "preset" reads as -1 and a
// missing "user_preset" as an empty name.
void Bank::valueTreeRedirected(juce::ValueTree& tree)
{
    const juce::ScopedLock lock(guard);
    shown.store(tree.getProperty(kPresetProperty, -1));
    user = tree.getProperty(kUserProperty).toString();
}

juce::String Bank::currentUser() const
{
    const juce::ScopedLock lock(guard);
    return user;
}

juce::MemoryBlock Bank::stateBytes() const
{
    juce::MemoryBlock bytes;
    state.processor.getStateInformation(bytes);
    return bytes;
}

void Bank::load(int index, const std::function<bool(const juce::RangedAudioParameter&)>& keepsItsValue)
{
    // The unsigned cast turns -1 into 4294967295, so one comparison rejects negative and too large
    // indices alike.
    if ((size_t) (unsigned) index >= presets.size())
        return;
    // The whole load under the lock: a state saved meanwhile sees it all or none of it.
    const juce::ScopedLock lock(guard);
    apply(presets[(size_t) index], keepsItsValue);
    state.state.removeProperty(kUserProperty, nullptr);
    state.state.setProperty(kPresetProperty, index, nullptr);
    sinceRestore.store(false);
    taken = valuesOf(index);
}

void Bank::loadUser(const Preset& preset)
{
    const juce::ScopedLock lock(guard);
    apply(preset, {});
    sinceRestore.store(false);
    markUser(preset);
}

void Bank::markUser(const Preset& preset)
{
    const juce::ScopedLock lock(guard);
    state.state.removeProperty(kPresetProperty, nullptr);
    state.state.setProperty(kUserProperty, preset.name, nullptr);
    taken = valuesOf(preset);
}

void Bank::forgetUser()
{
    const juce::ScopedLock lock(guard);
    // With a factory preset current the name is empty, and returning here keeps that preset's
    // snapshot.
    if (user.isEmpty())
        return;
    state.state.removeProperty(kUserProperty, nullptr);
    taken.clear();
}

void Bank::apply(const Preset& preset, const std::function<bool(const juce::RangedAudioParameter&)>& keepsItsValue)
{
    // Asked once per parameter, before anything moves.
    juce::Array<const juce::RangedAudioParameter*> stay;
    for (auto* base : state.processor.getParameters())
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*>(base);
            p != nullptr && keepsItsValue && keepsItsValue(*p))
            stay.add(p);
    auto loads = [&](const juce::RangedAudioParameter& p) { return !kept(p) && !stay.contains(&p); };

    // Without this pass, a parameter the preset doesn't list would keep the value of whatever was
    // loaded before.
    for (auto* base : state.processor.getParameters())
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*>(base); p != nullptr && loads(*p))
            setAsGesture(*p, p->getDefaultValue());

    for (const auto& v : preset.values)
    {
        auto* p = state.getParameter(v.id);
        // A NaN passes the range's limits untouched and would reach the engine: treat any
        // non-finite value as unset, so the parameter keeps the default it was just given.
        if (p == nullptr || !std::isfinite(v.value) || !loads(*p))
            continue;
        setAsGesture(*p, p->convertTo0to1(v.value));
    }
}

void Bank::restored()
{
    const juce::ScopedLock lock(guard);
    sinceRestore.store(true);
    // Relies on the listener having already mirrored the new tree. If it names no factory preset,
    // current() is -1 and the snapshot is empty, so edited() stays false until markUser() or a
    // load fills it.
    taken = valuesOf(current());
}

std::vector<float> Bank::valuesOf(int index) const
{
    if ((size_t) (unsigned) index >= presets.size())
        return {};
    return valuesOf(presets[(size_t) index]);
}

std::vector<float> Bank::valuesOf(const Preset& preset) const
{
    std::vector<float> out;
    for (auto* base : state.processor.getParameters())
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(base);
        if (p == nullptr || kept(*p))
            continue;
        // Follows what apply() would do: default first, non-finite values skipped, the last of
        // duplicate ids winning. With a linear range of 0 to 10 in steps of 1, a default of 0.34
        // means 3.4, snaps to 3 and is stored as 0.3.
        float value = p->getDefaultValue();
        for (const auto& v : preset.values)
            if (v.id == p->paramID && std::isfinite(v.value))
                value = p->convertTo0to1(v.value);
        // As the parameter holds it: snapped to its steps.
        out.push_back(p->convertTo0to1(p->convertFrom0to1(value)));
    }
    return out;
}

std::vector<float> Bank::values() const
{
    std::vector<float> out;
    // Must skip the same parameters in the same order as valuesOf(), since edited() matches the
    // two lists by index.
    for (auto* base : state.processor.getParameters())
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*>(base); p != nullptr && !kept(*p))
            out.push_back(p->getValue());
    return out;
}

std::vector<float> Bank::snapshot() const
{
    const juce::ScopedLock lock(guard);
    return taken;
}

bool Bank::edited() const
{
    const juce::ScopedLock lock(guard);
    if ((current() < 0 && user.isEmpty()) || taken.empty())
        return false;
    const auto now = values();
    const auto n = std::min(now.size(), taken.size());
    // The tolerance is in normalised units: 0.5 against 0.50005 counts as unchanged, 0.5 against
    // 0.5002 as an edit.
    for (size_t i = 0; i < n; ++i)
        if (std::abs(now[i] - taken[i]) > 1e-4f)
            return true;
    return false;
}
} // namespace presets
