#include "processor/GyrelProcessor.h"

#include <cmath>

GyrelProcessor::GyrelProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, "TALVOGyrelState", createLayout()),
      bank(apvts, presets::factoryPresets())
{
    resolveRawValues();
}

GyrelProcessor::~GyrelProcessor() = default;

void GyrelProcessor::resolveRawValues()
{
    auto get = [this](const juce::String& id)
    {
        auto* value = apvts.getRawParameterValue(id);
        jassert(value != nullptr);
        return value;
    };
    for (int n = 0; n < 2; ++n)
    {
        auto& p = raw.panner[n];
        p.mode = get(ids::p(n, "mode"));
        p.path = get(ids::p(n, "path"));
        p.shape = get(ids::p(n, "shape"));
        p.reverse = get(ids::p(n, "reverse"));
        p.div = get(ids::p(n, "div"));
        p.rate = get(ids::p(n, "rate"));
        p.offset = get(ids::p(n, "offset"));
        p.width = get(ids::p(n, "width"));
        p.depth = get(ids::p(n, "depth"));
        p.center = get(ids::p(n, "center"));
        p.frontBack = get(ids::p(n, "front_back"));
        p.distance = get(ids::p(n, "distance"));
        p.predelay = get(ids::p(n, "predelay"));
        p.modDelay = get(ids::p(n, "mod_delay"));
        p.trigger = get(ids::p(n, "trigger"));
        p.sens = get(ids::p(n, "sens"));
        p.trigHp = get(ids::p(n, "trig_hp"));
    }
    raw.link = get("link");
    raw.dynPlace = get("dyn_place");
    raw.drive = get("drive");
    raw.character = get("character");
    raw.dynHp = get("dyn_hp");
    raw.dynLp = get("dyn_lp");
    raw.input = get("input");
    raw.levelP1 = get("level_p1");
    raw.levelP2 = get("level_p2");
    raw.levelDirect = get("level_direct");
    raw.mix = get("mix");
    raw.output = get("output");
    raw.gainMatch = get("gain_match");
    raw.compare = get("compare");
}

const juce::String GyrelProcessor::getName() const { return "TALVO Gyrel"; }
double GyrelProcessor::getTailLengthSeconds() const { return 0.3; }
bool GyrelProcessor::acceptsMidi() const { return false; }
bool GyrelProcessor::producesMidi() const { return false; }
bool GyrelProcessor::isMidiEffect() const { return false; }
bool GyrelProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* GyrelProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor(*this);
}

bool GyrelProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
           && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

namespace
{
float dbToGainOrSilence(float db)
{
    return db > -100.0f ? std::pow(10.0f, 0.05f * db) : 0.0f;
}
} // namespace

void GyrelProcessor::prepareToPlay(double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    sampleRate = newSampleRate;
    const int samples = juce::jmax(1, maximumExpectedSamplesPerBlock);

    if (dryBuffer.getNumChannels() != 2 || dryBuffer.getNumSamples() != samples)
        dryBuffer.setSize(2, samples, false, false, true);
    if (wetBuffer.getNumChannels() != 2 || wetBuffer.getNumSamples() != samples)
        wetBuffer.setSize(2, samples, false, false, true);

    outputGain.reset(sampleRate, 0.03);
    compareMix.reset(sampleRate, 0.02);
    wetMix.reset(sampleRate, 0.03);
    matchGain.reset(sampleRate, 0.3);

    outputGain.setCurrentAndTargetValue(dbToGainOrSilence(raw.output->load()));
    compareMix.setCurrentAndTargetValue(raw.compare->load());
    wetMix.setCurrentAndTargetValue(raw.mix->load() * 0.01f);
    matchGain.setCurrentAndTargetValue(1.0f);

    powerCoef = std::exp(-1.0 / (2.0 * sampleRate));
    dryPower = wetPower = 0.0;
}

void GyrelProcessor::releaseResources() {}

namespace
{
float peakDb(const juce::AudioBuffer<float>& buffer, int channels, int n)
{
    float peak = 0.0f;
    for (int ch = 0; ch < channels; ++ch)
        peak = juce::jmax(peak, buffer.getMagnitude(ch, 0, n));
    return peak > 0.0f ? juce::jmax(20.0f * std::log10(peak), -100.0f) : -100.0f;
}
} // namespace

void GyrelProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int numIn = getTotalNumInputChannels();
    const int numOut = getTotalNumOutputChannels();
    if (numIn == 0 || n == 0)
        return;

    const int c = juce::jmin(numIn, 2);
    inputDb.exchange(buffer.hasBeenCleared() ? -100.0f : peakDb(buffer, c, n));

    // Until the engine runs here, a mono input simply reaches both sides.
    if (numOut >= 2 && c == 1)
        buffer.copyFrom(1, 0, buffer, 0, 0, n);
    for (int ch = 2; ch < numOut; ++ch)
        buffer.clear(ch, 0, n);

    const int outChannels = juce::jmin(numOut, 2);
    outputDb.exchange(outChannels == 0 || buffer.hasBeenCleared() ? -100.0f : peakDb(buffer, outChannels, n));
}
