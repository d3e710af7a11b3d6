// What opening a file costs the Standalone app's loader thread: resampling one minute of stereo to
// the device's rate, and, for scale, the audio thread's share of a loop (render per 512 samples).
#include "standalone/Clip.h"
#include "standalone/FileTransport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
juce::AudioBuffer<float> minuteOfStereo(double rate)
{
    juce::AudioBuffer<float> b(2, (int) (60.0 * rate));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample(ch, i, 0.5f * std::sin(0.031f * (float) i * (float) (ch + 1)));
    return b;
}

void resampleMinute(benchmark::State& state, double from, double to)
{
    const auto in = minuteOfStereo(from);
    for (auto _ : state)
        benchmark::DoNotOptimize(standalone::resampleLoop(in, from, to).getNumSamples());
    state.counters["audio_s_per_s"] = benchmark::Counter(60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(resampleMinute, 44k1_to_48k, 44100.0, 48000.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(resampleMinute, 96k_to_48k, 96000.0, 48000.0)->Unit(benchmark::kMillisecond);

void renderBlock(benchmark::State& state)
{
    standalone::FileTransport t;
    t.prepare(48000.0);
    auto clip = std::make_unique<standalone::Clip>();
    clip->audio = minuteOfStereo(48000.0);
    clip->rate = 48000.0;
    t.setClip(std::move(clip));
    t.setPlaying(true);
    std::vector<float> l(512), r(512);
    for (auto _ : state)
        for (int done = 0; done < 512;)
            done += t.render(l.data(), r.data(), 512 - done);
}
BENCHMARK(renderBlock);
} // namespace

BENCHMARK_MAIN();
