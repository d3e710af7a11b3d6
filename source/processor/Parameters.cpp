#include "processor/Parameters.h"
#include "processor/GyrelProcessor.h"

#include <cmath>

namespace ids
{
juce::String p(int panner, const char* name) { return "p" + juce::String(panner + 1) + "_" + name; }
} // namespace ids

int choiceIndex(float raw, int top) noexcept
{
    // Comparing as float first keeps huge or NaN raw values away from the int cast.
    if (!(raw >= 0.0f))
        return 0;
    if (raw >= (float) top)
        return top;
    return (int) raw;
}

float dbToGainOrSilence(float db) noexcept { return db > -100.0f ? std::pow(10.0f, 0.05f * db) : 0.0f; }

double syncBeats(float rawDiv) noexcept
{
    return kSyncDivs[(size_t) choiceIndex(rawDiv, (int) kSyncDivs.size() - 1)].beats;
}

namespace
{
// Nearest integer, ties to even (the default rounding mode).
int rounded(float v) { return (int) std::nearbyint(v); }

juce::String signedWord(float v, const char* negative, const char* zero, const char* positive)
{
    const int r = rounded(v);
    if (r == 0)
        return zero;
    return r < 0 ? juce::String(negative) + " " + juce::String(-r) : juce::String(positive) + " " + juce::String(r);
}
} // namespace

juce::String percentText(float v, int) { return juce::String(v, 0) + "%"; }

juce::String millisecondsText(float v, int)
{
    return (v < 10.0f ? juce::String(v, 1) : juce::String(rounded(v))) + " ms";
}

juce::String frequencyText(float v, int)
{
    if (v >= 1000.0f)
        return juce::String(v / 1000.0f, v < 10000.0f ? 2 : 1) + " kHz";
    return juce::String(rounded(v)) + " Hz";
}

juce::String levelText(float v, int)
{
    if (v <= kLevelOffDb)
        return "Off";
    return (v > 0.0f ? "+" : "") + juce::String(v, 1) + " dB";
}

juce::String rateText(float v, int) { return juce::String(v, v < 1.0f ? 2 : 1) + " Hz"; }

juce::String degreesText(float v, int)
{
    return juce::String(rounded(v)) + juce::String(juce::CharPointer_UTF8("\xc2\xb0"));
}

juce::String positionText(float v, int) { return signedWord(v, "L", "Centre", "R"); }

juce::String frontBackText(float v, int) { return signedWord(v, "Front", "Beside", "Back"); }

juce::String decibelText(float v, int) { return juce::String(v, 1) + " dB"; }

juce::String characterText(float v, int) { return signedWord(v, "Comp", "Both", "Dirt"); }

juce::String highPassText(float v, int) { return v <= 20.5f ? juce::String("Off") : juce::String(rounded(v)) + " Hz"; }

juce::String lowPassText(float v, int)
{
    return v >= 19950.0f ? juce::String("Off") : juce::String(v / 1000.0f, 1) + " kHz";
}

juce::String signedDecibelText(float v, int) { return (v > 0.0f ? "+" : "") + juce::String(v, 1) + " dB"; }

namespace
{
using TextFn = juce::String (*)(float, int);
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

void addFloat(Layout& layout, const juce::String& id, const juce::String& name, float lo, float hi, float interval,
              float skew, float def, const char* label, TextFn toText)
{
    auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction(toText);
    if (label != nullptr)
        attributes = attributes.withLabel(label);
    layout.add(std::make_unique<juce::AudioParameterFloat>(
        juce::ParameterID{id, 1}, name, juce::NormalisableRange<float>(lo, hi, interval, skew), def, attributes));
}

void addChoice(Layout& layout, const juce::String& id, const juce::String& name, const juce::StringArray& choices,
               int def)
{
    layout.add(std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{id, 1}, name, choices, def));
}

void addSwitch(Layout& layout, const juce::String& id, const juce::String& name)
{
    layout.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{id, 1}, name, false));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout GyrelProcessor::createLayout()
{
    Layout layout;

    juce::StringArray divLabels;
    for (const auto& d : kSyncDivs)
        divLabels.add(d.label);

    for (int n = 0; n < 2; ++n)
    {
        const juce::String pre = "Panner " + juce::String(n + 1) + " ";
        auto id = [n](const char* s) { return ids::p(n, s); };

        addChoice(layout, id("mode"), pre + "Motion", {"Sync", "Free", "Input", "Manual"}, 0);
        addChoice(layout, id("path"), pre + "Path", {"Swing", "Gyrel", "Figure 8", "Drift"}, n == 0 ? 0 : 1);
        addChoice(layout, id("shape"), pre + "Shape", {"Smooth", "Triangle", "Ramp", "Square"}, 0);
        addSwitch(layout, id("reverse"), pre + "Reverse");
        addChoice(layout, id("div"), pre + "Sync Rate", divLabels, n == 0 ? 8 : 9);
        addFloat(layout, id("rate"), pre + "Rate", 0.02f, 8.0f, 0.001f, 0.35f, 0.25f, "Hz", rateText);
        addFloat(layout, id("offset"), pre + "Offset", 0.0f, 360.0f, 1.0f, 1.0f, 0.0f, "deg", degreesText);
        addFloat(layout, id("width"), pre + "Width", 0.0f, 100.0f, 0.1f, 1.0f, n == 0 ? 80.0f : 60.0f, "%",
                 percentText);
        addFloat(layout, id("depth"), pre + "Depth", 0.0f, 100.0f, 0.1f, 1.0f, 60.0f, "%", percentText);
        addFloat(layout, id("center"), pre + "Position", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f, nullptr, positionText);
        addFloat(layout, id("front_back"), pre + "Front/Back", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f, nullptr,
                 frontBackText);
        addFloat(layout, id("distance"), pre + "Distance", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, "%", percentText);
        addFloat(layout, id("predelay"), pre + "Pre-Delay", 0.0f, 100.0f, 0.1f, 0.5f, 0.0f, "ms", millisecondsText);
        addFloat(layout, id("mod_delay"), pre + "Mod Delay", 0.0f, 20.0f, 0.01f, 0.6f, 2.0f, "ms", millisecondsText);
        addChoice(layout, id("trigger"), pre + "Trigger", {"Off", "Restart", "A/B", "Speed", "Depth"}, 0);
        addFloat(layout, id("sens"), pre + "Sensitivity", 0.0f, 100.0f, 0.1f, 1.0f, 50.0f, "%", percentText);
        addFloat(layout, id("trig_hp"), pre + "Trigger HP", 20.0f, 5000.0f, 1.0f, 0.3f, 120.0f, "Hz", frequencyText);
    }

    addSwitch(layout, "link", "Link Panners");
    addChoice(layout, "dyn_place", "Dynamics On", {"Off", "Panner 1", "Direct", "Output"}, 0);
    addFloat(layout, "drive", "Drive", 0.0f, 24.0f, 0.1f, 1.0f, 6.0f, "dB", decibelText);
    addFloat(layout, "character", "Comp/Dirt", -100.0f, 100.0f, 0.1f, 1.0f, -40.0f, nullptr, characterText);
    addFloat(layout, "dyn_hp", "Dynamics HP", 20.0f, 1000.0f, 1.0f, 0.4f, 20.0f, "Hz", highPassText);
    addFloat(layout, "dyn_lp", "Dynamics LP", 1000.0f, 20000.0f, 1.0f, 0.4f, 20000.0f, "Hz", lowPassText);
    addFloat(layout, "input", "Input", -24.0f, 12.0f, 0.1f, 1.0f, 0.0f, "dB", signedDecibelText);
    addFloat(layout, "level_p1", "Panner 1 Level", -60.0f, 6.0f, 0.1f, 2.2f, 0.0f, "dB", levelText);
    addFloat(layout, "level_p2", "Panner 2 Level", -60.0f, 6.0f, 0.1f, 2.2f, -60.0f, "dB", levelText);
    addFloat(layout, "level_direct", "Direct Level", -60.0f, 6.0f, 0.1f, 2.2f, -60.0f, "dB", levelText);
    addFloat(layout, "mix", "Mix", 0.0f, 100.0f, 0.1f, 1.0f, 100.0f, "%", percentText);
    addFloat(layout, "output", "Output", -24.0f, 24.0f, 0.1f, 1.0f, 0.0f, "dB", decibelText);
    addSwitch(layout, "gain_match", "Gain Match");
    addSwitch(layout, "compare", "Compare (Dry)");

    return layout;
}
