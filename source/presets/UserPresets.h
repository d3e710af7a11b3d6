#pragma once

#include "presets/Preset.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace presets
{
// A user preset is one file, NAME.gyrelpreset, holding exactly the plug-in's saved state, so a
// state file copied into the folder is a preset too.
inline constexpr const char* kPresetExtension = ".gyrelpreset";
inline constexpr const char* kUserCategory = "User";
inline constexpr int kMaxNameLength = 64;               // characters, after trimming
inline constexpr juce::int64 kMaxPresetBytes = 1 << 20; // a state is a few kilobytes

// How a user preset is named beside the factory ones: "User: NAME".
[[nodiscard]] inline juce::String userPresetLabel(const juce::String& name)
{
    return juce::String(kUserCategory) + ": " + name;
}

// $VARIABLE/TALVO/Gyrel, or ~/FALLBACK/TALVO/Gyrel when the variable is unset, empty or not an
// absolute path (the XDG rule), e.g. ("XDG_CONFIG_HOME", ".config").
[[nodiscard]] juce::File userFolder(const char* variable, const char* fallback);

// $XDG_DATA_HOME/TALVO/Gyrel/Presets, or ~/.local/share/TALVO/Gyrel/Presets.
[[nodiscard]] juce::File userPresetFolder();

// Writes the bytes to a hidden file beside target, then renames it over target, so a reader
// never meets a half-written file. Returns the problem, or nothing.
[[nodiscard]] juce::String writeWhole(const juce::File& target, const void* data, size_t size);

// The folder of user presets. Every call looks at the disk afresh; nothing is cached.
class UserPresets
{
public:
    explicit UserPresets(juce::File folder = userPresetFolder());

    struct Entry
    {
        juce::String name;
        juce::File file;
        juce::String problem; // why it cannot be loaded; empty when it looks like a preset
    };

    // Every *.gyrelpreset file, by name (case-insensitive, numbers in order). Cheap: each file is
    // judged by its size and its first bytes, so a folder of many presets lists quickly.
    [[nodiscard]] std::vector<Entry> list() const;

    // A name as typed becomes a file name: trimmed, then refused (with the reason) when empty,
    // starting with a dot ("." and ".." among them), too long, or holding a path separator or a
    // control character.
    struct Name
    {
        juce::String name;
        juce::String error;
    };
    [[nodiscard]] static Name checkName(const juce::String& typed);

    // The file a name is kept in; a name checkName would change or refuse gets no file (File()).
    [[nodiscard]] juce::File fileFor(const juce::String& name) const;
    [[nodiscard]] bool exists(const juce::String& name) const;

    // Each returns an empty string on success, else what went wrong. Writes go to a temporary
    // file beside the target, renamed over it only when complete; the folder is created if needed.
    [[nodiscard]] juce::String save(const juce::String& name, const juce::MemoryBlock& state) const;
    [[nodiscard]] juce::String rename(const juce::String& from, const juce::String& to) const;
    [[nodiscard]] juce::String remove(const juce::String& name) const;

    // A preset file read in full and checked: its values as a preset named after the file
    // (category kUserCategory), or the reason it cannot be used.
    struct Loaded
    {
        Preset preset;
        juce::String error;
    };
    [[nodiscard]] static Loaded read(const juce::File& file);
    [[nodiscard]] Loaded read(const juce::String& name) const { return read(fileFor(name)); }

    // The name a preset file goes by: its file name without the extension.
    [[nodiscard]] static juce::String nameOf(const juce::File& file);

    const juce::File folder;
};
} // namespace presets
