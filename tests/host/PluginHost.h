#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads the plug-in bundles built in this tree, the way a DAW does.
namespace host
{
enum class Format
{
    vst3,
    lv2
};

const char* formatName(Format f);

// Returns null and fills `error` when the bundle cannot be found or instantiated.
std::unique_ptr<juce::AudioPluginInstance> load(Format format, double sampleRate, int blockSize, juce::String& error);

// Processes `input` (channels × samples) in blocks and returns the plug-in's output.
juce::AudioBuffer<float> render(juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, int blockSize);
} // namespace host
