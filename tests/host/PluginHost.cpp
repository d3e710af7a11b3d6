#include "host/PluginHost.h"

#include <cstdlib>

namespace host
{
const char* formatName(Format f) { return f == Format::vst3 ? "VST3" : "LV2"; }

namespace
{
juce::AudioPluginFormat& formatFor(Format f)
{
    static juce::VST3PluginFormat vst3;
    static std::unique_ptr<juce::LV2PluginFormat> lv2;
    if (f == Format::vst3)
        return vst3;
    if (lv2 == nullptr)
    {
        // lilv scans ~/.lv2 too; an installed copy with the same URI must not stand in for the built one.
        setenv("HOME", juce::File::getSpecialLocation(juce::File::tempDirectory).getFullPathName().toRawUTF8(), 1);
        lv2 = std::make_unique<juce::LV2PluginFormat>();
    }
    return *lv2;
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> load(Format format, double sampleRate, int blockSize, juce::String& error)
{
    auto& f = formatFor(format);
    juce::OwnedArray<juce::PluginDescription> types;
    if (format == Format::vst3)
    {
        f.findAllTypesForFile(types, GYREL_VST3_PATH);
    }
    else
    {
        const auto bundle = juce::File(GYREL_LV2_PATH);
        f.searchPathsForPlugins(juce::FileSearchPath(bundle.getParentDirectory().getFullPathName()), false, false);
        f.findAllTypesForFile(types, GYREL_LV2_URI);
    }
    if (types.isEmpty())
    {
        error = juce::String("no plug-in found in the ") + formatName(format) + " bundle";
        return {};
    }
    return f.createInstanceFromDescription(*types[0], sampleRate, blockSize, error);
}

juce::AudioBuffer<float> render(juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, int blockSize)
{
    const int total = input.getNumSamples();
    const int channels = juce::jmax(plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> out(plugin.getTotalNumOutputChannels(), total);
    juce::AudioBuffer<float> block(channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = juce::jmin(blockSize, total - start);
        block.setSize(channels, n, false, false, true);
        block.clear();
        for (int ch = 0; ch < plugin.getTotalNumInputChannels(); ++ch)
            block.copyFrom(ch, 0, input, juce::jmin(ch, input.getNumChannels() - 1), start, n);
        plugin.processBlock(block, midi);
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            out.copyFrom(ch, start, block, ch, 0, n);
    }
    return out;
}
} // namespace host
