#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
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

// The display name a host shows for one of our parameter IDs ("p2_trig_hp" -> "Panner 2 Trigger HP").
juce::String displayName(const juce::String& id);

// Finds one of our parameters by its display name (hosts may reorder them, as lilv does); null if absent.
juce::AudioProcessorParameter* parameter(juce::AudioPluginInstance& plugin, const juce::String& id);

// Sets a parameter from the text a user would type: a number in the parameter's units, or a choice label.
void setFromText(juce::AudioPluginInstance& plugin, const juce::String& id, const juce::String& text);

// Processes `input` (channels × samples) in blocks and returns the plug-in's output. `afterBlock`,
// when given, is called with each block's length once the plug-in has processed it.
juce::AudioBuffer<float> render(juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, int blockSize,
                                const std::function<void(int)>& afterBlock = {});
} // namespace host
