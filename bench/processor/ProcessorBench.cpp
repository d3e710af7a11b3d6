// Whole-plug-in cost: GyrelProcessor::processBlock at 48 kHz in 512-sample blocks.
// The "per_frame" counter is the time per stereo frame.
#include "processor/GyrelProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using Settings = std::initializer_list<std::pair<const char*, float>>;
constexpr int block = 512;

// Plain values, as a host sets them, then prepared for 48 kHz.
void prepare(GyrelProcessor& p, Settings settings)
{
    for (const auto& [id, v] : settings)
        params::setPlain(p.apvts, id, v);
    p.prepareToPlay(48000.0, block);
}

// Seconds per stereo frame, printed with an SI prefix ("25n" is 25 ns).
void countPerFrame(benchmark::State& state)
{
    state.counters["per_frame"] =
        benchmark::Counter((double) block, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Sines with a loud stretch every 6000 samples, which keeps the triggers busy.
juce::AudioBuffer<float> testSignal()
{
    juce::AudioBuffer<float> source(2, block * 16);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample(ch, i,
                             0.3f * std::sin(0.01f * (float) i * (float) (ch + 1)) * (i % 6000 < 300 ? 3.0f : 1.0f));
    return source;
}

// bypassed: every block goes through processBlockBypassed, the way some hosts bypass.
void runProcessor(benchmark::State& state, Settings settings, bool bypassed = false)
{
    juce::ScopedJuceInitialiser_GUI juce;
    GyrelProcessor p;
    prepare(p, settings);

    const auto source = testSignal();
    juce::AudioBuffer<float> io(2, block);
    juce::MidiBuffer midi;
    int offset = 0;
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            io.copyFrom(ch, 0, source, ch, offset, block);
        offset = (offset + block) % source.getNumSamples();
        if (bypassed)
            p.processBlockBypassed(io, midi);
        else
            p.processBlock(io, midi);
        benchmark::DoNotOptimize(io.getReadPointer(0));
    }
    countPerFrame(state);
}

void Defaults(benchmark::State& state) { runProcessor(state, {}); }
// Bypassed at the defaults, and with both panners playing and the dynamics on.
void Bypassed(benchmark::State& state) { runProcessor(state, {}, true); }
void BypassedBusy(benchmark::State& state)
{
    runProcessor(state, {{"level_p2", 0.0f}, {"p1_trigger", 3.0f}, {"dyn_place", 3.0f}}, true);
}

void Heavy(benchmark::State& state)
{
    runProcessor(state, {{"p1_distance", 50.0f},
                         {"p2_distance", 50.0f},
                         {"p1_predelay", 20.0f},
                         {"p2_predelay", 20.0f},
                         {"p1_mod_delay", 10.0f},
                         {"p2_mod_delay", 10.0f},
                         {"p1_trigger", 3.0f},
                         {"p2_trigger", 3.0f},
                         {"p2_path", 2.0f},
                         {"level_p2", 0.0f},
                         {"dyn_place", 3.0f}});
}

// Gain match on keeps its correction ramping, and a partial mix blends in the dry signal.
void GainMatch(benchmark::State& state) { runProcessor(state, {{"gain_match", 1.0f}, {"mix", 70.0f}}); }
// Loud input, then silence for range(0) seconds before the timing starts: the decaying filters,
// envelopes and delay lines pass through the subnormal range on the way, and a block of silence
// must cost no more a minute on than right after the loud part.
void SilenceAfterLoud(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    GyrelProcessor p;
    prepare(p, {{"p1_distance", 60.0f},
                {"p2_distance", 40.0f},
                {"level_p2", 0.0f},
                {"p1_trigger", 3.0f},
                {"dyn_place", 3.0f},
                {"dyn_hp", 80.0f},
                {"dyn_lp", 9000.0f},
                {"gain_match", 1.0f},
                {"mix", 80.0f}});
    juce::AudioBuffer<float> io(2, block);
    juce::MidiBuffer midi;
    const auto silence = [&io]
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill(io.getWritePointer(ch), 0.0f, block); // zeros, not marked clear
    };
    for (int b = 0; b < 48000 / block; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                io.setSample(ch, i, 0.9f * std::sin(0.02f * (float) (b * block + i) * (float) (ch + 1)));
        p.processBlock(io, midi);
    }
    for (int b = 0; b < (int) state.range(0) * 48000 / block; ++b)
    {
        silence();
        p.processBlock(io, midi);
    }
    for (auto _ : state)
    {
        silence();
        p.processBlock(io, midi);
        benchmark::DoNotOptimize(io.getReadPointer(0));
    }
    countPerFrame(state);
}

// range(0) instances at their defaults on one thread, each taking its block in turn, as a session
// with many tracks runs them on one core (pin the process to one: taskset -c 1). "rt_factor" is
// the audio time all of them render per second of CPU time; per_frame is per instance.
void ManyInstances(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int count = (int) state.range(0);
    std::vector<std::unique_ptr<GyrelProcessor>> instances;
    for (int k = 0; k < count; ++k)
    {
        instances.push_back(std::make_unique<GyrelProcessor>());
        prepare(*instances.back(), {});
    }
    const auto source = testSignal();
    juce::AudioBuffer<float> io(2, block);
    juce::MidiBuffer midi;
    int offset = 0;
    for (auto _ : state)
    {
        for (auto& p : instances)
        {
            for (int ch = 0; ch < 2; ++ch)
                io.copyFrom(ch, 0, source, ch, offset, block);
            p->processBlock(io, midi);
            benchmark::DoNotOptimize(io.getReadPointer(0));
        }
        offset = (offset + block) % source.getNumSamples();
    }
    state.counters["rt_factor"] = benchmark::Counter(block / 48000.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["per_frame"] = benchmark::Counter(
        (double) block * count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(Defaults)->Unit(benchmark::kMicrosecond);
BENCHMARK(Heavy)->Unit(benchmark::kMicrosecond);
BENCHMARK(GainMatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(Bypassed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BypassedBusy)->Unit(benchmark::kMicrosecond);
BENCHMARK(ManyInstances)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(SilenceAfterLoud)->Arg(0)->Arg(5)->Arg(20)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
