#pragma once

#include "presets/FactoryPresets.h"
#include "presets/Preset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

namespace presets
{
// Loads factory presets into the parameter tree, remembers the last one in the tree's state
// (property "preset", so it travels with the host's project) and keeps a snapshot of the
// values right after loading so that edits can be shown.
class Bank : private juce::ValueTree::Listener
{
public:
    Bank(juce::AudioProcessorValueTreeState& state, std::vector<Preset> factory);
    ~Bank() override;

    // Resets every parameter outside `keep` to its default, applies the preset's values,
    // records the index and takes the snapshot. An index out of range does nothing.
    // keepsItsValue, when given, names parameters the load leaves as they are.
    void load(int index, const std::function<bool(const juce::RangedAudioParameter&)>& keepsItsValue = {});

    // Loads a user preset the same way (defaults, then its values) and makes it current by name;
    // no factory preset is current then. Its values, not a file, are what edits are judged against.
    void loadUser(const Preset& preset);

    // Makes a user preset current without changing a value: after saving the present values
    // under its name, or once its file is read after a restore that names it.
    void markUser(const Preset& preset);

    // After the current user preset's file was deleted: no preset is current any more.
    void forgetUser();

    // The name of the current user preset, or empty when none is current.
    [[nodiscard]] juce::String currentUser() const;

    // The plug-in's own state, as a host saves it (and as a user preset file holds it).
    [[nodiscard]] juce::MemoryBlock stateBytes() const;

    // Normalised values of every parameter outside `keep`, in the processor's order.
    [[nodiscard]] std::vector<float> values() const;

    // Index of the last preset loaded, or -1 when none was. Never waits, so any thread may ask.
    [[nodiscard]] int current() const noexcept { return shown.load(); }

    // After the tree's state was replaced: the preset it names becomes current, and the values
    // are compared with that preset's own, so a reopened session still shows its edits.
    void restored();

    // True from a restore until the next load.
    [[nodiscard]] bool untouchedSinceRestore() const noexcept { return sinceRestore.load(); }

    // The normalised values a load of preset `index` gives, in the order of values().
    [[nodiscard]] std::vector<float> valuesOf(int index) const;
    [[nodiscard]] std::vector<float> valuesOf(const Preset& preset) const;

    // True when a factory or user preset is current and some value moved more than 1e-4 since it was loaded.
    [[nodiscard]] bool edited() const;

    [[nodiscard]] std::vector<float> snapshot() const;

    // Held by load() and by whoever copies or replaces the tree's state on another thread.
    [[nodiscard]] juce::CriticalSection& lock() const noexcept { return guard; }

private:
    juce::AudioProcessorValueTreeState& state;

public:
    const std::vector<Preset> presets; // menu order
    const juce::StringArray keep;      // IDs presets never touch: "compare", "gain_match"

private:
    std::vector<float> taken;   // empty until the first load or a restore that names a preset
    std::atomic<int> shown{-1}; // the tree's "preset", kept by listening so any thread may read it
    std::atomic<bool> sinceRestore{false};
    juce::String user; // the tree's "user_preset", kept by listening; under the lock
    mutable juce::CriticalSection guard;

    [[nodiscard]] bool kept(const juce::RangedAudioParameter& p) const { return keep.contains(p.paramID); }
    void apply(const Preset& preset, const std::function<bool(const juce::RangedAudioParameter&)>& keepsItsValue);

    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeRedirected(juce::ValueTree&) override;
};
} // namespace presets
