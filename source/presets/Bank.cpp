#include "presets/Bank.h"

#include <cmath>

namespace presets
{
namespace
{
const juce::Identifier kPresetProperty{"preset"};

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
    state.state.addListener(this);
    valueTreeRedirected(state.state);
}

Bank::~Bank() { state.state.removeListener(this); }

void Bank::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == kPresetProperty)
        valueTreeRedirected(tree);
}

void Bank::valueTreeRedirected(juce::ValueTree& tree) { shown.store(tree.getProperty(kPresetProperty, -1)); }

void Bank::load(int index, const std::function<bool(const juce::RangedAudioParameter&)>& keepsItsValue)
{
    if ((size_t) (unsigned) index >= presets.size())
        return;
    // Asked once per parameter, before anything moves.
    juce::Array<const juce::RangedAudioParameter*> stay;
    for (auto* base : state.processor.getParameters())
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*>(base);
            p != nullptr && keepsItsValue && keepsItsValue(*p))
            stay.add(p);
    auto loads = [&](const juce::RangedAudioParameter& p) { return !kept(p) && !stay.contains(&p); };

    // The whole load under the lock: a state saved meanwhile sees it all or none of it.
    const juce::ScopedLock lock(guard);
    for (auto* base : state.processor.getParameters())
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*>(base); p != nullptr && loads(*p))
            setAsGesture(*p, p->getDefaultValue());

    for (const auto& v : presets[(size_t) index].values)
    {
        auto* p = state.getParameter(v.id);
        // A NaN passes the range's limits untouched and would reach the engine: treat any
        // non-finite value as unset, so the parameter keeps the default it was just given.
        if (p == nullptr || !std::isfinite(v.value) || !loads(*p))
            continue;
        setAsGesture(*p, p->convertTo0to1(v.value));
    }

    state.state.setProperty(kPresetProperty, index, nullptr);
    sinceRestore.store(false);
    taken = valuesOf(index);
}

void Bank::restored()
{
    const juce::ScopedLock lock(guard);
    sinceRestore.store(true);
    taken = valuesOf(current());
}

std::vector<float> Bank::valuesOf(int index) const
{
    if ((size_t) (unsigned) index >= presets.size())
        return {};
    std::vector<float> out;
    for (auto* base : state.processor.getParameters())
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(base);
        if (p == nullptr || kept(*p))
            continue;
        float value = p->getDefaultValue();
        for (const auto& v : presets[(size_t) index].values)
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
    if (current() < 0 || taken.empty())
        return false;
    const auto now = values();
    const auto n = std::min(now.size(), taken.size());
    for (size_t i = 0; i < n; ++i)
        if (std::abs(now[i] - taken[i]) > 1e-4f)
            return true;
    return false;
}
} // namespace presets
