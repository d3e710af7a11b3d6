// The engine against the plain reference (library functions, one sample at a time) over
// randomised settings, within the engine's accuracy budget: positions within kPositionBudget,
// output samples within OutputBudget, hit counts identical, the reported reduction within 1e-4 dB.

#include "Reference.h"
#include "BlockLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{

struct Rng
{
    std::mt19937 gen;
    explicit Rng(uint32_t seed)
        : gen(seed)
    {
    }
    float uni(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
    bool chance(double p) { return std::bernoulli_distribution(p)(gen); }
};

ob::PannerParams randomPanner(Rng& g)
{
    ob::PannerParams q;
    q.mode = static_cast<ob::Mode>(g.pick(0, 3));
    q.path = static_cast<ob::Path>(g.pick(0, 3));
    q.shape = static_cast<ob::Shape>(g.pick(0, 3));
    q.reverse = g.chance(0.3);
    q.rate = g.chance(0.1) ? 0.0 : static_cast<double>(g.uni(0.02f, 12.0f));
    q.offset = g.uni(0.0f, 1.0f);
    q.width = g.uni(0.0f, 1.0f);
    q.depth = g.uni(0.0f, 1.0f);
    q.center = g.chance(0.5) ? 0.0f : g.uni(-1.0f, 1.0f);
    q.front_back = g.chance(0.5) ? 0.0f : g.uni(-1.0f, 1.0f);
    q.distance = g.chance(0.4) ? 0.0f : g.uni(0.0f, 1.0f);
    q.predelay = g.chance(0.4) ? 0.0f : g.uni(0.0f, 100.0f);
    q.mod_delay = g.uni(0.0f, 20.0f);
    q.trigger = static_cast<ob::Trigger>(g.pick(0, 4));
    q.sens = g.uni(0.0f, 1.0f);
    q.trig_hp = g.uni(20.0f, 2000.0f);
    return q;
}

float randomLevel(Rng& g) { return g.chance(0.35) ? 0.0f : g.uni(0.0f, 1.995f); }

ob::Params randomParams(Rng& g)
{
    ob::Params P;
    P.panner[0] = randomPanner(g);
    P.panner[1] = randomPanner(g);
    P.link = g.chance(0.2);
    P.dyn_place = static_cast<ob::DynPlace>(g.pick(0, 3));
    P.drive = g.uni(0.0f, 24.0f);
    P.character = g.chance(0.2) ? static_cast<float>(g.pick(-1, 1)) : g.uni(-1.0f, 1.0f);
    P.dyn_hp = g.chance(0.5) ? 20.0f : g.uni(20.0f, 1000.0f);
    P.dyn_lp = g.chance(0.5) ? 20000.0f : g.uni(1000.0f, 20000.0f);
    P.input = g.uni(0.0631f, 1.995f);
    P.level_p1 = randomLevel(g);
    P.level_p2 = randomLevel(g);
    P.level_direct = randomLevel(g);
    return P;
}

// Noise with bursts, so the detectors fire and the dynamics work above the knee.
std::vector<float> randomInput(Rng& g, int n)
{
    std::vector<float> v(static_cast<size_t>(n));
    const float amp = g.uni(0.0f, 1.0f);
    for (auto& s : v)
        s = amp * g.uni(-1.0f, 1.0f);
    if (n > 64 && g.chance(0.5))
    {
        const int at = g.pick(0, n - 64);
        for (int k = 0; k < 64; ++k)
            v[static_cast<size_t>(at + k)] = (k / 4) % 2 ? 0.95f : -0.95f;
    }
    return v;
}

float maxDiff(const std::vector<float>& a, const float* b)
{
    float m = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        m = std::max(m, std::fabs(a[i] - b[i]));
    return m;
}

// The engine's budget. Positions: 5e-6, most of it the float rounding of the 6 ms smoothers,
// whose noise the reference shares only while its targets match bit for bit (a fast sine is
// within 2.5e-7 of the target). Output samples: 1e-6, plus the time shift that such position
// differences give the delays (up to about 1000 samples per unit of position: the interaural
// delay and half the longest mod delay at 96 kHz), allowed 1e-3 samples (ten nanoseconds at
// 96 kHz, far below anything audible), times the steepest step of the output so far (the
// dynamics' envelope carries earlier blocks into later ones).
constexpr float kPositionBudget = 5e-6f;
constexpr float kTimeShift = 1e-3f; // samples

struct OutputBudget
{
    float steepest = 0.0f;

    float operator()(const std::vector<float>& l, const std::vector<float>& r)
    {
        for (const auto* v : {&l, &r})
            for (size_t i = 1; i < v->size(); ++i)
                steepest = std::max(steepest, std::fabs((*v)[i] - (*v)[i - 1]));
        return 1e-6f + kTimeShift * steepest;
    }
};

// Runs 60 randomised engines against the reference. With alikeDetectors both panners' trigger
// high-passes are kept equal, so Panner 2 replays Panner 1's detector, until now and then one
// of them moves and their detector states part for good.
void compareWithReference(uint32_t seedBase, bool alikeDetectors, float& worstOut, float& worstPos)
{
    for (uint32_t trial = 0; trial < 60; ++trial)
    {
        Rng g(seedBase + trial);
        const double rate = trial % 3 == 0 ? 44100.0 : trial % 3 == 1 ? 48000.0 : 96000.0;
        ob::Engine e;
        obref::Engine ref;
        e.prepare(rate, 512);
        ref.prepare(rate);
        ob::Params P = randomParams(g);
        const bool stereo = g.chance(0.5);
        bool parted = false;
        OutputBudget outputBudget;
        for (int block = 0; block < 24; ++block)
        {
            // Settings change now and then; levels also switch between 0 and audible.
            if (g.chance(0.25))
                P = randomParams(g);
            else if (g.chance(0.25))
                P.level_p2 = randomLevel(g), P.level_p1 = randomLevel(g);
            if (alikeDetectors)
            {
                parted = parted || g.chance(0.05);
                if (!parted)
                    P.panner[1].trig_hp = P.panner[0].trig_hp;
            }
            // The lock to a playing host's song position, sometimes far into a song: each panner
            // in Sync takes ppq / beats (both at the default 4 beats, so the phases are exact).
            ob::Transport song;
            if (g.chance(0.1))
            {
                const double phase = g.chance(0.5) ? static_cast<double>(g.uni(0.0f, 4.0f))
                                                   : 3.0e5 + static_cast<double>(g.uni(0.0f, 1.0f));
                song = {true, phase * 4.0};
                for (int i = 0; i < 2; ++i)
                    if (P.panner[i].mode == ob::Mode::sync)
                        ref.motion[i].phase = phase;
            }
            const int n = g.chance(0.2) ? g.pick(1, 40) : g.pick(100, 700);
            const auto inL = randomInput(g, n), inR = randomInput(g, n);
            std::vector<float> l(static_cast<size_t>(n)), r(static_cast<size_t>(n)), rl(l), rr(r);
            std::vector<float> xs1, ys1, xs2, ys2;
            const auto res =
                obtest::runBlock(e, P, inL.data(), stereo ? inR.data() : nullptr, n, l.data(), r.data(), song);
            const float refRed =
                ref.process(P, inL.data(), stereo ? inR.data() : nullptr, n, rl.data(), rr.data(), xs1, ys1, xs2, ys2);

            SCOPED_TRACE(::testing::Message() << "trial " << trial << " block " << block);
            ASSERT_EQ(res.hits[0], ref.motion[0].hitCount);
            ASSERT_EQ(res.hits[1], P.link ? ref.motion[0].hitCount : ref.motion[1].hitCount);
            const float out = std::max(maxDiff(rl, l.data()), maxDiff(rr, r.data())) / outputBudget(rl, rr);
            const float pos = std::max(
                {maxDiff(xs1, res.x[0]), maxDiff(ys1, res.y[0]), maxDiff(xs2, res.x[1]), maxDiff(ys2, res.y[1])});
            ASSERT_LE(out, 1.0f); // within the budget
            ASSERT_LE(pos, kPositionBudget);
            ASSERT_NEAR(res.reductionDb, refRed, 1e-4f);
            worstOut = std::max(worstOut, out);
            worstPos = std::max(worstPos, pos);
        }
    }
}

TEST(Reference, EngineBlocksMatchThePlainFormulasOverRandomSettings)
{
    float worstOut = 0.0f, worstPos = 0.0f;
    compareWithReference(1000u, false, worstOut, worstPos);
    RecordProperty("max_output_deviation", std::to_string(worstOut));
    RecordProperty("max_position_deviation", std::to_string(worstPos));
    std::printf("max deviation: output %.3g of its budget, positions %.3g\n", static_cast<double>(worstOut),
                static_cast<double>(worstPos));
}

TEST(Reference, PannerTwoReplayingPannerOnesDetectorMatchesThePlainFormulas)
{
    float worstOut = 0.0f, worstPos = 0.0f;
    compareWithReference(5000u, true, worstOut, worstPos);
    std::printf("max deviation: output %.3g of its budget, positions %.3g\n", static_cast<double>(worstOut),
                static_cast<double>(worstPos));
}

// The delay lines are circular: reads must stay right while the taps straddle the line's end,
// over blocks from 1 sample to longer than the whole line, mono, stereo and switching between
// them, with runs of silent blocks (state only; long ones leave their low-pass rebuild to the
// next call that needs it) in between.
TEST(Reference, SpatializerMatchesThePlainFormulasAcrossDelayLineWrapsAndSilences)
{
    for (const int channelMode : {1, 2, 3}) // 3: alternating
    {
        SCOPED_TRACE(channelMode);
        Rng g(77u + static_cast<uint32_t>(channelMode));
        const double rate = 44100.0; // the low-pass rebuild needs the last 83 samples
        ob::Spatializer s;
        obref::Spatializer ref;
        s.prepare(rate);
        ref.prepare(rate);
        ob::PannerParams p;
        p.distance = 0.7f;
        p.predelay = 95.0f;
        p.mod_delay = 18.0f;
        const int sizes[] = {1, 3, 4, 63, 64, 65, 700, s.getLineSize() + 357, 2, 129};
        double t = 0.0;
        int silentBlocks = 0, block = 0;
        for (int round = 0; round < 3; ++round)
            for (const int n : sizes)
            {
                const int channels = channelMode == 3 ? 1 + block++ % 2 : channelMode;
                if (n > 200) // settings glide now and then, so the smoothers move too
                    p.predelay = g.uni(0.0f, 100.0f), p.distance = g.uni(0.0f, 1.0f);
                const auto a = randomInput(g, n), b = randomInput(g, n);
                std::vector<float> xs(static_cast<size_t>(n)), ys(xs), l(xs.size(), 0.0f), r(l), rl(l), rr(l);
                for (size_t i = 0; i < xs.size(); ++i, t += 1.0 / rate)
                {
                    xs[i] = static_cast<float>(std::sin(2.0 * M_PI * 1.7 * t));
                    ys[i] = static_cast<float>(std::cos(2.0 * M_PI * 0.9 * t));
                }
                const float* in[] = {a.data(), b.data()};
                // A run of silent blocks, short and long, in round 1; a single long one in round 2.
                const bool silent = (round == 1 && (n == 65 || n >= 700 || n == 2)) || (round == 2 && n == 700);
                s.process(in, channels, n, xs.data(), ys.data(), p, l.data(), r.data(), silent);
                ref.process(in, channels, n, xs.data(), ys.data(), p, rl.data(), rr.data());
                SCOPED_TRACE(::testing::Message() << "round " << round << " n " << n);
                if (silent)
                {
                    EXPECT_EQ(*std::max_element(l.begin(), l.end()), 0.0f);
                    EXPECT_EQ(*std::min_element(l.begin(), l.end()), 0.0f);
                    ++silentBlocks;
                    continue;
                }
                ASSERT_LE(std::max(maxDiff(rl, l.data()), maxDiff(rr, r.data())), 1e-6f) << silentBlocks;
            }
        EXPECT_EQ(silentBlocks, 5);
    }
}

} // namespace
