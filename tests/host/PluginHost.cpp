/*
 * Finds a built plug-in bundle, instantiates it through JUCE's hosting formats, and lets a caller
 * set its parameters and run audio through it in blocks. The caller loads an instance and must
 * call prepareToPlay on it before rendering, because nothing here does. Parameters are addressed
 * by ID, which is turned into a display name and matched against the names the instance reports.
 * The format objects are shared by all loads in the process.
 */
#include "host/PluginHost.h"

#include <cstdlib>
#include <map>

namespace host
{
const char* formatName(Format f) { return f == Format::vst3 ? "VST3" : "LV2"; }

namespace
{
juce::AudioPluginFormat& formatFor(Format f)
{
    static juce::VST3PluginFormat vst3;
    // Built on the first LV2 request, so that HOME is changed before the constructor runs. The
    // change then lasts for the rest of the process.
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
        // An LV2 is looked up by URI rather than by path, so the folder holding the bundle is
        // searched first to make that URI known.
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

juce::String displayName(const juce::String& id)
{
    static const std::map<juce::String, juce::String> names{
        {"mode", "Motion"},
        {"path", "Path"},
        {"shape", "Shape"},
        {"reverse", "Reverse"},
        {"div", "Sync Rate"},
        {"rate", "Rate"},
        {"offset", "Offset"},
        {"width", "Width"},
        {"depth", "Depth"},
        {"center", "Position"},
        {"front_back", "Front/Back"},
        {"distance", "Distance"},
        {"predelay", "Pre-Delay"},
        {"mod_delay", "Mod Delay"},
        {"trigger", "Trigger"},
        {"sens", "Sensitivity"},
        {"trig_hp", "Trigger HP"},
        {"link", "Link Panners"},
        {"dyn_place", "Dynamics On"},
        {"drive", "Drive"},
        {"character", "Comp/Dirt"},
        {"dyn_hp", "Dynamics HP"},
        {"dyn_lp", "Dynamics LP"},
        {"input", "Input"},
        {"level_p1", "Panner 1 Level"},
        {"level_p2", "Panner 2 Level"},
        {"level_direct", "Direct Level"},
        {"mix", "Mix"},
        {"output", "Output"},
        {"gain_match", "Gain Match"},
        {"compare", "Compare (Dry)"},
    };
    // "p1_rate" gives the key "rate" and the name "Panner 1 Rate"; "level_p1" lacks the prefix and
    // is looked up whole. An ID that is not in the table gives an empty string.
    const bool perPanner = id.length() > 3 && id[0] == 'p' && (id[1] == '1' || id[1] == '2') && id[2] == '_';
    const auto key = perPanner ? id.substring(3) : id;
    const auto it = names.find(key);
    if (it == names.end())
        return {};
    return perPanner ? "Panner " + id.substring(1, 2) + " " + it->second : it->second;
}

juce::AudioProcessorParameter* parameter(juce::AudioPluginInstance& plugin, const juce::String& id)
{
    const auto name = displayName(id);
    for (auto* p : plugin.getParameters())
        if (p->getName(100) == name)
            return p;
    return nullptr;
}

void setFromText(juce::AudioPluginInstance& plugin, const juce::String& id, const juce::String& text)
{
    // An ID that matches no parameter is ignored without an error, so a caller that depends on the
    // change should check parameter() first.
    if (auto* p = parameter(plugin, id))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost(p->getValueForText(text));
        p->endChangeGesture();
    }
}

juce::AudioBuffer<float> render(juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, int blockSize,
                                const std::function<void(int)>& afterBlock)
{
    const int total = input.getNumSamples();
    // processBlock works in place, so the buffer needs room for whichever side has more channels.
    const int channels = juce::jmax(plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> out(plugin.getTotalNumOutputChannels(), total);
    juce::AudioBuffer<float> block(channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = juce::jmin(blockSize, total - start);
        // The last block may be shorter: 96000 samples in blocks of 512 end with one of 256. The
        // final argument reuses the existing allocation.
        block.setSize(channels, n, false, false, true);
        block.clear();
        // Inputs beyond the last source channel repeat it, so a mono source feeds both sides of a
        // stereo plug-in. The source needs at least one channel.
        for (int ch = 0; ch < plugin.getTotalNumInputChannels(); ++ch)
            block.copyFrom(ch, 0, input, juce::jmin(ch, input.getNumChannels() - 1), start, n);
        plugin.processBlock(block, midi);
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            out.copyFrom(ch, start, block, ch, 0, n);
        if (afterBlock)
            afterBlock(n);
    }
    return out;
}
} // namespace host
