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
    engine.prepare(sampleRate, samples);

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

    // A host that breaks its announced block size costs an allocation here, never a wrong result.
    if (n > dryBuffer.getNumSamples())
    {
        dryBuffer.setSize(2, n, false, false, true);
        if (wetBuffer.getNumChannels() != 2 || wetBuffer.getNumSamples() != n)
            wetBuffer.setSize(2, n, false, false, true);
        engine.resize(n);
    }

    const int c = juce::jmin(numIn, 2);
    dryBuffer.copyFrom(0, 0, buffer, 0, 0, n);
    dryBuffer.copyFrom(1, 0, buffer, c - 1, 0, n);
    inputDb.exchange(buffer.hasBeenCleared() ? -100.0f : peakDb(buffer, c, n));

    double bpm = 120.0;
    bool positionLock = false;
    double ppq = 0.0;
    if (auto* playHead = getPlayHead())
    {
        if (const auto position = playHead->getPosition())
        {
            if (const auto hostTempo = position->getBpm())
                bpm = *hostTempo;
            if (const auto hostPpq = position->getPpqPosition(); hostPpq && position->getIsPlaying())
            {
                positionLock = true;
                ppq = *hostPpq;
            }
        }
    }
    hostBpm.exchange((float) bpm);

    const ob::Params P = currentParams(bpm);

    // While the host plays, Sync follows the song position exactly, so a looped song restarts the path.
    if (positionLock)
        for (int i = 0; i < 2; ++i)
            if (P.panner[i].mode == 0)
                engine.motion[i].phase = ppq / syncBeats(raw.panner[i].div->load(std::memory_order_relaxed));

    // Input gain, both motions, both spatializers, the dynamics and the level sum.
    float* wetL = wetBuffer.getWritePointer(0);
    float* wetR = wetBuffer.getWritePointer(1);
    const bool stereoIn = numIn >= 2;
    const float reduction = engine.process(P, dryBuffer.getReadPointer(0),
                                           stereoIn ? dryBuffer.getReadPointer(1) : nullptr, n, wetL, wetR);

    auto& e = engine;
    const auto last = (size_t) (n - 1);
    posX[0].exchange(e.xs1[last]);
    posY[0].exchange(e.ys1[last]);
    posX[1].exchange(e.xs2[last]);
    posY[1].exchange(e.ys2[last]);
    hits[0].exchange(e.motion[0].hitCount);
    hits[1].exchange(P.link ? e.motion[0].hitCount : e.motion[1].hitCount);
    dynReductionDb.exchange(P.dyn_place == 0 ? 0.0f : reduction);

    const float* dry[2] = { dryBuffer.getReadPointer(0), dryBuffer.getReadPointer(1) };
    float* wet[2] = { wetL, wetR };

    wetMix.setTargetValue(P.mix);
    if (wetMix.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            const float m = wetMix.getNextValue();
            for (int ch = 0; ch < 2; ++ch)
                wet[ch][i] = wet[ch][i] * m + dry[ch][i] * (1.0f - m);
        }
    }
    else if (const float m = wetMix.getTargetValue(); m != 1.0f) // fully wet leaves every sample as it is
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                wet[ch][i] = wet[ch][i] * m + dry[ch][i] * (1.0f - m);
    }

    // Gain match: two-second mean-square averages that hold still while the input is silent.
    const bool gainMatchOn = raw.gainMatch->load(std::memory_order_relaxed) > 0.5f;
    {
        double sumDry = 0.0, sumWet = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                sumDry += (double) dry[ch][i] * (double) dry[ch][i];
                sumWet += (double) wet[ch][i] * (double) wet[ch][i];
            }
        const double ed = sumDry / (2.0 * n);
        const double ew = sumWet / (2.0 * n);
        if (ed > 1e-7)
        {
            const double q = std::pow(powerCoef, (double) n);
            dryPower = ed + (dryPower - ed) * q;
            wetPower = ew + (wetPower - ew) * q;
        }
        float target = 1.0f;
        if (gainMatchOn && dryPower > 1e-7 && wetPower > 1e-9)
            target = juce::jlimit(0.0630957f, 15.848933f, (float) std::sqrt(dryPower / wetPower));
        matchGain.setTargetValue(target);
    }

    compareMix.setTargetValue(raw.compare->load(std::memory_order_relaxed) > 0.5f ? 1.0f : 0.0f);
    outputGain.setTargetValue(dbToGainOrSilence(raw.output->load(std::memory_order_relaxed)));
    if (matchGain.isSmoothing() || compareMix.isSmoothing() || outputGain.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
        {
            const float gm = matchGain.getNextValue();
            const float cm = compareMix.getNextValue();
            const float og = outputGain.getNextValue();
            for (int ch = 0; ch < 2; ++ch)
                wet[ch][i] = ((1.0f - cm) * wet[ch][i] * gm + cm * dry[ch][i]) * og;
        }
    }
    else
    {
        // Settled gains: the same formula with constants, which the compiler can vectorise.
        const float gm = matchGain.getTargetValue();
        const float cm = compareMix.getTargetValue();
        const float og = outputGain.getTargetValue();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                wet[ch][i] = ((1.0f - cm) * wet[ch][i] * gm + cm * dry[ch][i]) * og;
    }

    if (! gainMatchOn)
        matchDb.exchange(0.0f);
    else
    {
        const float g = matchGain.getCurrentValue();
        matchDb.exchange(g > 0.0f ? juce::jmax(20.0f * std::log10(g), -100.0f) : -100.0f);
    }

    if (numOut >= 1)
        buffer.copyFrom(0, 0, wetBuffer, 0, 0, n);
    if (numOut >= 2)
        buffer.copyFrom(1, 0, wetBuffer, 1, 0, n);
    for (int ch = 2; ch < numOut; ++ch)
        buffer.clear(ch, 0, n);

    const int outChannels = juce::jmin(numOut, 2);
    outputDb.exchange(outChannels == 0 || buffer.hasBeenCleared() ? -100.0f : peakDb(buffer, outChannels, n));
}
