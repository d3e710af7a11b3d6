#include "processor/GyrelProcessor.h"

#include "editor/GyrelEditor.h"
#include "engine/Vectorise.h"
#include "presets/StateBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

GyrelProcessor::GyrelProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
    , apvts(*this, nullptr, presets::kStateType, createLayout())
    , bank(apvts, presets::factoryPresets())
{
    if (wrapperType == wrapperType_VST3 || wrapperType == wrapperType_AudioUnit
        || wrapperType == wrapperType_AudioUnitv3)
    {
        valuesAtSelection = std::vector<std::atomic<float>>((size_t) getParameters().size());
        // A value the host set after selecting the program came after it, so it stays.
        programHandover = std::make_unique<ProgramHandover>(
            [this](int index)
            {
                bank.load(index, [this](const juce::RangedAudioParameter& p)
                          { return p.getValue() != valuesAtSelection[(size_t) p.getParameterIndex()].load(); });
            });
    }
}

GyrelProcessor::~GyrelProcessor() = default;

ob::Params GyrelProcessor::currentParams(double bpm) const { return raw.snapshot(bpm); }

const juce::String GyrelProcessor::getName() const { return "TALVO Gyrel"; }
double GyrelProcessor::getTailLengthSeconds() const { return 0.3; }
bool GyrelProcessor::acceptsMidi() const { return false; }
bool GyrelProcessor::producesMidi() const { return false; }
bool GyrelProcessor::isMidiEffect() const { return false; }
bool GyrelProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* GyrelProcessor::createEditor() { return new GyrelEditor(*this); }

bool GyrelProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
           && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

void GyrelProcessor::prepareToPlay(double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    sampleRate = newSampleRate;
    const int samples = juce::jmax(1, maximumExpectedSamplesPerBlock);
    engine.prepare(sampleRate, samples);

    dryBuffer.setSize(2, samples, false, false, true); // nothing to do when the size is the same
    wetBuffer.setSize(2, samples, false, false, true);

    outputGain.reset(sampleRate, 0.03);
    compareMix.reset(sampleRate, 0.02);
    wetMix.reset(sampleRate, 0.03);
    matchGain.reset(sampleRate, 0.3);
    bypassMix.reset(sampleRate, 0.01); // short enough to feel instant, long enough not to click

    // The first block starts on the parameters, without a fade.
    outputGain.setCurrentAndTargetValue(outputTarget());
    compareMix.setCurrentAndTargetValue(compareTarget());
    wetMix.setCurrentAndTargetValue(currentParams(120.0).mix); // the mix does not depend on the tempo
    matchGain.setCurrentAndTargetValue(1.0f);
    bypassMix.setCurrentAndTargetValue(bypass.get() ? 1.0f : 0.0f);

    powerCoef = std::exp(-1.0 / (2.0 * sampleRate));
    dryPower = wetPower = 0.0;
    carriedTime = {};

    // An LV2 host hears a parameter's value only from the wrapper's change messages, which it
    // sends after a change; until something moved, its controls would read 0. The wrapper
    // prepares once, at instantiation: report every value then.
    if (wrapperType == wrapperType_LV2)
        for (auto* p : getParameters())
            p->sendValueChangedMessageToListeners(p->getValue());
}

void GyrelProcessor::releaseResources() {}

namespace
{
float levelDb(float peak) { return peak > 0.0f ? juce::jmax(20.0f * std::log10(peak), -100.0f) : -100.0f; }

float peakDb(const juce::AudioBuffer<float>& buffer, int channels, int n)
{
    float peak = 0.0f;
    for (int ch = 0; ch < channels; ++ch)
        peak = juce::jmax(peak, buffer.getMagnitude(ch, 0, n));
    return levelDb(peak);
}

struct ChannelScan
{
    float peak = 0.0f;  // largest magnitude
    double sumSq = 0.0; // sum of squares, in double
};

// The dry/wet mix of one sample (mix 1: fully processed).
inline float mixSample(float wet, float dry, float mix) noexcept { return wet * mix + dry * (1.0f - mix); }

// The final stage of one sample: gain match, the compare crossfade to the untouched input, and
// the output gain.
inline float finalSample(float wet, float dry, float match, float compare, float output) noexcept
{
    return ((1.0f - compare) * wet * match + compare * dry) * output;
}

// The constants of settled smoothers for a pass over the wet signal.
struct Stage
{
    float mix = 1.0f; // see mixSample() and finalSample()
    float compare = 0.0f;
    float match = 1.0f;
    float output = 1.0f;
    const float* matchRamp = nullptr; // per-sample match gains, in place of match, for a Ramp pass

    // Compare at 0 and both gains at 1 give back every wet sample (up to the sign of a zero).
    bool identity() const noexcept { return compare == 0.0f && match == 1.0f && output == 1.0f; }
};

struct WetScan
{
    double sumSq = 0.0; // squares of both channels after the mix, in double
    float peak = 0.0f;  // largest magnitude of what the pass leaves in wet
};

// The largest magnitude of n samples. Compared as bit patterns: for magnitudes the integers
// order as the floats do, and an integer maximum vectorises where a float one would not. A NaN
// counts as the largest (the input's are silenced before it is measured).
OB_VECTOR_CLONES float peakOf(const float* x, int n) noexcept
{
    uint32_t largest = 0;
    for (int i = 0; i < n; ++i)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, x + i, sizeof bits);
        largest = std::max(largest, bits & 0x7fffffffu);
    }
    float peak = 0.0f;
    std::memcpy(&peak, &largest, sizeof peak);
    return peak;
}

// Sum of squares in double, in sixteen independent lanes the compiler keeps in four registers, so
// the additions do not wait on each other. Finite for any finite float, so a bad sample shows.
OB_VECTOR_CLONES double sumOfSquares(const float* x, int n) noexcept
{
    constexpr int lanes = 16;
    double sums[lanes] = {};
    const int whole = n - n % lanes;
    for (int i = 0; i < whole; i += lanes)
        for (int j = 0; j < lanes; ++j)
            sums[j] += (double) x[i + j] * (double) x[i + j];
    for (int i = whole; i < n; ++i)
        sums[0] += (double) x[i] * (double) x[i];
    double sum = 0.0;
    for (const double v : sums)
        sum += v;
    return sum;
}

// Copies src to dst and measures it (meter peak and gain-match sum).
ChannelScan copyAndScan(const float* src, float* dst, int n) noexcept
{
    if (dst != src)
        std::copy_n(src, n, dst);
    return {peakOf(dst, n), sumOfSquares(dst, n)};
}

// A NaN or infinite input sample counts as silence: replaced by 0 in the dry copy, which is all
// the rest of the block reads, and measured again. Finite samples stay exactly as they came.
ChannelScan silenceNonFinite(float* dry, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(dry[i]))
            dry[i] = 0.0f;
    return copyAndScan(dry, dry, n);
}

// The dry/wet mix over one channel.
OB_VECTOR_CLONES void mixPass(const float* dry, float* wet, int n, float mix) noexcept
{
    for (int i = 0; i < n; ++i)
        wet[i] = mixSample(wet[i], dry[i], mix);
}

// The final stage over one channel; with `ramp`, a match gain per sample in place of s.match.
OB_VECTOR_CLONES void finalPass(const float* dry, float* wet, int n, const float* ramp, const Stage& s) noexcept
{
    const Stage k = s; // a local copy: the writes to wet cannot change it, so the loop vectorises
    if (ramp != nullptr)
        for (int i = 0; i < n; ++i)
            wet[i] = finalSample(wet[i], dry[i], ramp[i], k.compare, k.output);
    else
        for (int i = 0; i < n; ++i)
            wet[i] = finalSample(wet[i], dry[i], k.match, k.compare, k.output);
}

// In-place passes over both wet channels, each a loop that vectorises. Mix: the dry/wet mix.
// Measure: the gain-match sum after the mix. Final: the final stage (Ramp: with a per-sample match
// gain). Peak: the largest magnitude of what the passes leave behind.
template <bool Mix, bool Measure, bool Final, bool Peak, bool Ramp = false>
WetScan wetPass(const float* const* dry, float* const* wet, int n, const Stage& s) noexcept
{
    WetScan r;
    for (int ch = 0; ch < 2; ++ch)
    {
        if constexpr (Mix)
            mixPass(dry[ch], wet[ch], n, s.mix);
        if constexpr (Measure)
            r.sumSq += sumOfSquares(wet[ch], n);
        if constexpr (Final)
            finalPass(dry[ch], wet[ch], n, Ramp ? s.matchRamp : nullptr, s);
        if constexpr (Peak)
            r.peak = std::max(r.peak, peakOf(wet[ch], n));
    }
    return r;
}

// Picks the pass for the block: a settled mix of exactly 1 and an identity final stage are skipped.
template <bool Measure, bool Peak>
WetScan wetPass(bool mix, bool final, const float* const* dry, float* const* wet, int n, const Stage& s) noexcept
{
    if (mix)
        return final ? wetPass<true, Measure, true, Peak>(dry, wet, n, s)
                     : wetPass<true, Measure, false, Peak>(dry, wet, n, s);
    return final ? wetPass<false, Measure, true, Peak>(dry, wet, n, s)
                 : wetPass<false, Measure, false, Peak>(dry, wet, n, s);
}
} // namespace

void GyrelProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process(buffer, bypass.get());
}

void GyrelProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process(buffer, true);
}

juce::AudioProcessorParameter* GyrelProcessor::getBypassParameter() const
{
    return const_cast<juce::AudioParameterBool*>(&bypass);
}

void GyrelProcessor::process(juce::AudioBuffer<float>& buffer, bool bypassed)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int numIn = getTotalNumInputChannels();
    const int numOut = getTotalNumOutputChannels();
    if (numIn == 0 || n == 0)
        return;

    growForLongBlock(n);
    const double sumDry = copyDry(buffer, numIn, n);
    const HostTime host = readHostTime(n);
    const ob::Params P = currentParams(host.bpm);

    // The input now lives in dryBuffer, so with two outputs the wet signal is built in the host's
    // buffer itself and never copied; otherwise in wetBuffer.
    const bool direct = numOut >= 2;
    auto& wetTarget = direct ? buffer : wetBuffer;
    float* wet[2] = {wetTarget.getWritePointer(0), wetTarget.getWritePointer(1)};
    const float* dry[2] = {dryBuffer.getReadPointer(0), dryBuffer.getReadPointer(1)};

    const float* dryRight = numIn >= 2 ? dry[1] : nullptr;
    bypassMix.setTargetValue(bypassed ? 1.0f : 0.0f);
    float peak = -1.0f;
    if (bypassMix.getCurrentValue() == 1.0f && !bypassMix.isSmoothing())
    {
        // Bypassed: the dry signal (a mono input on both sides), while the motion keeps time.
        engineBlock = engine.keepTime(P, host.song, dry[0], dryRight, n);
        publishEngineState(n);
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n(dry[ch], n, wet[ch]);
    }
    else
    {
        // Input gain, both motions, both spatializers, the dynamics and the level sum.
        engineBlock = engine.process(P, host.song, dry[0], dryRight, n, wet[0], wet[1]);
        publishEngineState(n);
        peak = finalStage(dry, wet, n, direct, P.mix, sumDry);
        if (bypassMix.isSmoothing())
        {
            for (int i = 0; i < n; ++i)
            {
                const float b = bypassMix.getNextValue();
                for (int ch = 0; ch < 2; ++ch)
                    wet[ch][i] += b * (dry[ch][i] - wet[ch][i]);
            }
            peak = -1.0f;
        }
    }

    if (!direct && numOut >= 1)
        buffer.copyFrom(0, 0, wetBuffer, 0, 0, n);
    for (int ch = 2; ch < numOut; ++ch)
        buffer.clear(ch, 0, n);

    if (peak >= 0.0f)
        outputDb.exchange(levelDb(peak));
    else
    {
        const int outChannels = juce::jmin(numOut, 2);
        outputDb.exchange(outChannels == 0 || buffer.hasBeenCleared() ? -100.0f : peakDb(buffer, outChannels, n));
    }
}

// A host that breaks its announced block size costs an allocation here, never a wrong result
// (the engine grows its own buffers the same way).
void GyrelProcessor::growForLongBlock(int n)
{
    if (n <= dryBuffer.getNumSamples())
        return;
    dryBuffer.setSize(2, n, false, false, true);
    wetBuffer.setSize(2, n, false, false, true);
}

// Dry copy, input meter and the dry gain-match sum in one pass; a mono input feeds both dry
// channels. Returns the dry sum of squares.
double GyrelProcessor::copyDry(const juce::AudioBuffer<float>& buffer, int numIn, int n)
{
    if (buffer.hasBeenCleared())
    {
        dryBuffer.clear(0, 0, n);
        dryBuffer.clear(1, 0, n);
        inputDb.exchange(-100.0f);
        return 0.0;
    }
    const int c = juce::jmin(numIn, 2);
    auto l = copyAndScan(buffer.getReadPointer(0), dryBuffer.getWritePointer(0), n);
    auto r = copyAndScan(buffer.getReadPointer(c - 1), dryBuffer.getWritePointer(1), n);
    // Squares summed in double stay finite for any finite float, so this sees every bad sample.
    if (!std::isfinite(l.sumSq))
        l = silenceNonFinite(dryBuffer.getWritePointer(0), n);
    if (!std::isfinite(r.sumSq))
        r = silenceNonFinite(dryBuffer.getWritePointer(1), n);
    inputDb.exchange(levelDb(juce::jmax(l.peak, r.peak)));
    return l.sumSq + r.sumSq;
}

// The host's tempo (120 without one) and, while it plays, its song position; publishes the tempo.
// LV2 hosts give the time in samples and the tempo but no beat position (JUCE's wrapper reads only
// time:beat), so the position comes from those; and they may send it only when it changes, so a
// block without any carries on from the last one.
GyrelProcessor::HostTime GyrelProcessor::readHostTime(int n)
{
    HostTime t;
    auto* head = getPlayHead();
    if (const auto position = head != nullptr ? head->getPosition() : juce::nullopt)
    {
        // A tempo that is not a number above 0 that the editor's float can show counts as none;
        // a position that is not finite locks nothing.
        const auto hostTempo = position->getBpm();
        const bool tempoKnown = hostTempo && *hostTempo > 0.0 && *hostTempo <= std::numeric_limits<float>::max();
        if (tempoKnown)
            t.bpm = *hostTempo;
        auto ppq = position->getPpqPosition();
        if (const auto samples = position->getTimeInSamples(); !ppq && samples && tempoKnown)
            ppq = (double) *samples / sampleRate * t.bpm / 60.0; // as if the tempo never changed
        if (ppq && std::isfinite(*ppq) && position->getIsPlaying())
        {
            t.song.playing = true;
            t.song.ppq = *ppq;
        }
    }
    else
        t = carriedTime;
    carriedTime = t;
    carriedTime.song.ppq += n / sampleRate * t.bpm / 60.0;
    carriedTime.song.playing = t.song.playing && std::isfinite(carriedTime.song.ppq);
    hostBpm.exchange((float) t.bpm);
    return t;
}

// The last position of the block, the hit counts and the gain reduction.
void GyrelProcessor::publishEngineState(int n)
{
    const auto& block = engineBlock;
    for (int i = 0; i < 2; ++i)
    {
        posX[i].exchange(block.x[i][n - 1]);
        posY[i].exchange(block.y[i][n - 1]);
        hits[i].exchange(block.hits[i]);
    }
    dynReductionDb.exchange(block.reductionDb);
}

float GyrelProcessor::compareTarget() const noexcept
{
    return raw[params::GlobalParam::compare]->load(std::memory_order_relaxed) > 0.5f ? 1.0f : 0.0f;
}

float GyrelProcessor::outputTarget() const noexcept
{
    return dbToGainOrSilence(raw[params::GlobalParam::output]->load(std::memory_order_relaxed));
}

// Gain match: two-second mean-square averages that hold still while the input is silent, and
// the correction's new target when it is on.
void GyrelProcessor::updateGainMatch(double sumDry, double sumWet, int n, bool gainMatchOn)
{
    const double ed = sumDry / (2.0 * n);
    const double ew = sumWet / (2.0 * n);
    if (ed > 1e-7)
    {
        const double q = std::pow(powerCoef, (double) n);
        dryPower = ed + (dryPower - ed) * q;
        wetPower = ew + (wetPower - ew) * q;
    }
    if (gainMatchOn)
    {
        float target = 1.0f;
        if (dryPower > 1e-7 && wetPower > 1e-9)
            target = juce::jlimit(0.0630957f, 15.848933f, (float) std::sqrt(dryPower / wetPower));
        matchGain.setTargetValue(target);
    }
}

float GyrelProcessor::finalStage(const float* const* dry, float* const* wet, int n, bool direct, float mix,
                                 double sumDry)
{
    // Every target of the block is known up front except the gain match's, which needs the
    // block's sums when it is on (off, its target is 1).
    const bool gainMatchOn = raw[params::GlobalParam::gainMatch]->load(std::memory_order_relaxed) > 0.5f;
    wetMix.setTargetValue(mix);
    if (!gainMatchOn)
        matchGain.setTargetValue(1.0f);
    compareMix.setTargetValue(compareTarget());
    outputGain.setTargetValue(outputTarget());

    const bool mixSettled = !wetMix.isSmoothing();
    const bool stageSettled = !compareMix.isSmoothing() && !outputGain.isSmoothing();
    Stage stage{wetMix.getTargetValue(), compareMix.getTargetValue(), matchGain.getTargetValue(),
                outputGain.getTargetValue()};
    const bool mixing = stage.mix != 1.0f;

    // The dry/wet mix with the measurement (and, when everything rests, the whole stage).
    WetScan scan;
    bool finished = false; // final stage done and its peak in scan
    if (direct && mixSettled && stageSettled && !gainMatchOn && !matchGain.isSmoothing())
    {
        // Everything settled: mix, sum, final stage and output meter in one pass.
        scan = wetPass<true, true>(mixing, !stage.identity(), dry, wet, n, stage);
        finished = true;
    }
    else if (mixSettled)
        scan = wetPass<true, false>(mixing, false, dry, wet, n, stage);
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const float m = wetMix.getNextValue();
            for (int ch = 0; ch < 2; ++ch)
                wet[ch][i] = mixSample(wet[ch][i], dry[ch][i], m);
        }
        scan = wetPass<true, false>(false, false, dry, wet, n, stage);
    }

    updateGainMatch(sumDry, scan.sumSq, n, gainMatchOn);

    // Gain match, compare and output gain, unless the first pass did them.
    if (!finished)
    {
        if (direct && stageSettled && matchGain.isSmoothing())
        {
            // Gain match on: its correction keeps ramping. The ramp goes into wetBuffer, which is
            // free while the wet signal lives in the host's buffer, and the stage runs vectorised.
            // Stepped on a local copy, which the compiler keeps in registers.
            float* ramp = wetBuffer.getWritePointer(0);
            auto smoother = matchGain;
            for (int i = 0; i < n; ++i)
                ramp[i] = smoother.getNextValue();
            matchGain = smoother;
            stage.matchRamp = ramp;
            scan.peak = wetPass<false, false, true, true, true>(dry, wet, n, stage).peak;
            finished = true;
        }
        else if (matchGain.isSmoothing() || !stageSettled)
        {
            for (int i = 0; i < n; ++i)
            {
                const float gm = matchGain.getNextValue();
                const float cm = compareMix.getNextValue();
                const float og = outputGain.getNextValue();
                for (int ch = 0; ch < 2; ++ch)
                    wet[ch][i] = finalSample(wet[ch][i], dry[ch][i], gm, cm, og);
            }
        }
        else
        {
            stage.match = matchGain.getTargetValue();
            scan.peak = wetPass<false, true>(false, !stage.identity(), dry, wet, n, stage).peak;
            finished = direct;
        }
    }

    matchDb.exchange(gainMatchOn ? levelDb(matchGain.getCurrentValue()) : 0.0f);
    return finished ? scan.peak : -1.0f;
}
