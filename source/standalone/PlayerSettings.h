#pragma once

#include "FileTransport.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace standalone
{
// What the Standalone app remembers of its player between runs, beside JUCE's own audio setup.
struct PlayerSettings
{
    juce::File file; // the last file played; none when empty
    double bpm = FileTransport::kDefaultBpm;
    bool liveInput = false; // the plug-in hears the audio input instead of the file
};

// Missing or garbled entries read as their defaults.
[[nodiscard]] PlayerSettings readPlayerSettings(const juce::PropertySet& settings);
void writePlayerSettings(juce::PropertySet& settings, const PlayerSettings& player);

// A tempo typed by the user: a number (a trailing "bpm" allowed) limited to the transport's range,
// or `previous` for anything else.
[[nodiscard]] double bpmFromText(const juce::String& text, double previous);
// The tempo as the tempo box shows it: "120" or "92.5".
[[nodiscard]] juce::String bpmToText(double bpm);
} // namespace standalone
