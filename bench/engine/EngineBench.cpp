// Per-module and whole-block cost at 48 kHz with 512-sample blocks, reported as time per
// stereo frame ("per_frame"). The whole-block loops run the engine's part of a plug-in block.

#include "../../tests/engine/BlockLoop.h"
#include "BenchSignal.h"

#include <benchmark/benchmark.h>

#include <vector>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace
{

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// The plug-in processes with flush-to-zero and denormals-are-zero on.
void noDenormals()
{
#if defined(__SSE__) || defined(_M_X64)
    // The OR sets bit 15 (flush-to-zero) and bit 6 (denormals-are-zero) and keeps the other
    // control bits. The register belongs to the calling thread, so each benchmark sets it for
    // itself.
    _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
}

// 64 whole blocks, 32768 samples, with bursts at 0, 14000 and 28000. The length must stay a
// multiple of kBlock: the loops read kBlock samples from pos and wrap with a modulo, so pos runs
// 0, 512, ... 32256, 0 and no read passes the end.
std::vector<float> signal(uint32_t seed, float amp) { return bench::signal(seed, amp, kBlock * 64); }

void perFrame(benchmark::State& state)
{
    // Called after the timed loop, when the iteration count is final. The inverted rate is seconds
    // per frame: 1000 iterations in 10 ms are 512000 frames, about 19.5 ns each.
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Motion(benchmark::State& state)
{
    noDenormals();
    ob::Motion m;
    m.prepare(kRate, ob::Motion::kSeedPanner1);
    ob::PannerParams p = obtest::defaultParams().panner[0];
    // The arguments are cast straight to the enums, so the ranges registered below must follow the
    // enumerators' numeric values.
    p.path = static_cast<ob::Path>(state.range(0));
    p.trigger = static_cast<ob::Trigger>(state.range(1));
    p.mode = ob::Mode::free;
    const auto in = signal(1, 0.1f);
    std::vector<float> xs(kBlock), ys(kBlock);
    size_t pos = 0;
    for (auto _ : state)
    {
        m.process(p, in.data() + pos, kBlock, xs.data(), ys.data());
        pos = (pos + kBlock) % in.size();
        benchmark::DoNotOptimize(xs.data());
    }
    perFrame(state);
}
BENCHMARK(BM_Motion)->ArgsProduct({{0, 1, 2, 3}, {0, 3}})->ArgNames({"path", "trigger"});

// channels; distance %; pre-delay ms; mod delay ms
void BM_Spatializer(benchmark::State& state)
{
    noDenormals();
    ob::Spatializer s;
    s.prepare(kRate);
    ob::PannerParams p;
    const int channels = static_cast<int>(state.range(0));
    // The distance argument is in percent, so 50 becomes 0.5; the two delays pass through in
    // milliseconds.
    p.distance = static_cast<float>(state.range(1)) * 0.01f;
    p.predelay = static_cast<float>(state.range(2));
    p.mod_delay = static_cast<float>(state.range(3));
    const auto a = signal(2, 0.3f), b = signal(3, 0.3f);
    ob::Motion m;
    m.prepare(kRate, ob::Motion::kSeedPanner1);
    const auto path = obtest::defaultParams().panner[1];
    std::vector<float> xs(a.size()), ys(a.size());
    // Positions for the whole input are worked out before the timing starts, so the loop measures
    // the spatializer alone. They share pos with the audio, which keeps each block with its own
    // stretch of the path.
    m.process(path, a.data(), static_cast<int>(a.size()), xs.data(), ys.data());
    std::vector<float> l(kBlock), r(kBlock);
    size_t pos = 0;
    for (auto _ : state)
    {
        const float* list[] = {a.data() + pos, b.data() + pos};
        // Clearing keeps the previous block's output out of this one; both fills count towards the
        // measured time.
        std::fill(l.begin(), l.end(), 0.0f);
        std::fill(r.begin(), r.end(), 0.0f);
        s.process(list, channels, kBlock, xs.data() + pos, ys.data() + pos, p, l.data(), r.data());
        pos = (pos + kBlock) % a.size();
        benchmark::DoNotOptimize(l.data());
    }
    perFrame(state);
}
BENCHMARK(BM_Spatializer)
    ->Args({1, 0, 0, 2})
    ->Args({2, 0, 0, 2})
    ->Args({2, 50, 20, 10})
    ->ArgNames({"ch", "dist", "pre", "mod"});

void BM_Dynamics(benchmark::State& state)
{
    noDenormals();
    ob::Dynamics d;
    d.prepare(kRate);
    ob::Params p = obtest::defaultParams();
    // Argument 0 leaves the filters wide open at 20 Hz and 20 kHz; 1 narrows them to 150 Hz and 8
    // kHz.
    p.dyn_hp = state.range(0) ? 150.0f : 20.0f;
    p.dyn_lp = state.range(0) ? 8000.0f : 20000.0f;
    const auto a = signal(4, 0.5f), b = signal(5, 0.5f);
    std::vector<float> l(kBlock), r(kBlock);
    size_t pos = 0;
    for (auto _ : state)
    {
        // Refilled every time, so process gets fresh source and not what its last call left in
        // these buffers. The copies are timed too.
        std::copy_n(a.data() + pos, kBlock, l.data());
        std::copy_n(b.data() + pos, kBlock, r.data());
        benchmark::DoNotOptimize(d.process(l.data(), r.data(), kBlock, p));
        pos = (pos + kBlock) % a.size();
    }
    perFrame(state);
}
BENCHMARK(BM_Dynamics)->Arg(0)->Arg(1)->ArgName("filters");

void wholeBlock(benchmark::State& state, const ob::Params& P, bool stereo)
{
    noDenormals();
    ob::Engine e;
    e.prepare(kRate, kBlock);
    const auto a = signal(6, 0.3f), b = signal(7, 0.3f);
    std::vector<float> l(kBlock), r(kBlock);
    size_t pos = 0;
    for (auto _ : state)
    {
        // A null right input stands for a mono source. The engine keeps its state from block to
        // block, so the loop measures a continuous run.
        benchmark::DoNotOptimize(
            obtest::runBlock(e, P, a.data() + pos, stereo ? b.data() + pos : nullptr, kBlock, l.data(), r.data()));
        pos = (pos + kBlock) % a.size();
    }
    perFrame(state);
}

void BM_BlockDefault(benchmark::State& state) { wholeBlock(state, obtest::defaultParams(), false); }
void BM_BlockHeavy(benchmark::State& state) { wholeBlock(state, obtest::heavyParams(), true); }
void BM_BlockTremolo(benchmark::State& state) { wholeBlock(state, obtest::tremoloParams(), true); }
// BlockHeavy with the dynamics stage off: the difference is the stage's share of the block.
void BM_BlockHeavyDynamicsOff(benchmark::State& state)
{
    ob::Params P = obtest::heavyParams();
    P.dyn_place = ob::DynPlace::off;
    wholeBlock(state, P, true);
}
BENCHMARK(BM_BlockDefault);
BENCHMARK(BM_BlockHeavy);
BENCHMARK(BM_BlockHeavyDynamicsOff);
BENCHMARK(BM_BlockTremolo);

} // namespace
