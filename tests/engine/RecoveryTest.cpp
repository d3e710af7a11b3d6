#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ob
{
// The way in for poisoning a module's state directly.
struct EngineInternals
{
    static Motion& motion(Engine& e, int i) { return e.motion[i]; }
    static Spatializer& spatializer(Engine& e, int i) { return e.spatializer[i]; }
    static Dynamics& dynamics(Engine& e) { return e.dynamics; }
};
} // namespace ob

// The engine's states never keep a NaN or an infinity: whatever slips in (a bad sample, an
// overflow, a phase from a bad song position) is gone again within a block.
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct EngineRun
{
    ob::Engine e;
    std::vector<float> l = std::vector<float>(kBlock), r = std::vector<float>(kBlock);
    std::vector<float> outL = std::vector<float>(kBlock), outR = std::vector<float>(kBlock);
    ob::BlockResult last;

    EngineRun() { e.prepare(kRate, kBlock); }

    // Block b of a sine; `sample100`, when given, replaces sample 100 of the left channel.
    void block(const ob::Params& p, int b, const float* sample100 = nullptr)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            const auto t = static_cast<float>(b * kBlock + i);
            l[static_cast<size_t>(i)] = 0.4f * std::sin(0.021f * t);
            r[static_cast<size_t>(i)] = 0.4f * std::sin(0.033f * t);
        }
        if (sample100 != nullptr)
            l[100] = *sample100;
        last = e.process(p, {}, l.data(), r.data(), kBlock, outL.data(), outR.data());
    }

    [[nodiscard]] bool finite() const
    {
        const auto ok = [](float v) { return std::isfinite(v); };
        bool positions = true;
        for (int i = 0; i < 2; ++i)
            positions = positions && std::all_of(last.x[i], last.x[i] + kBlock, ok)
                        && std::all_of(last.y[i], last.y[i] + kBlock, ok);
        return std::all_of(outL.begin(), outL.end(), ok) && std::all_of(outR.begin(), outR.end(), ok) && positions;
    }
};

ob::Params params(ob::Mode mode, ob::DynPlace dynPlace)
{
    ob::Params p;
    for (auto& q : p.panner)
    {
        q.mode = mode;
        q.rate = 1.5;
        q.distance = 0.4f;
    }
    p.panner[1].path = ob::Path::drift;
    p.level_p2 = 0.5f;
    p.level_direct = 0.25f;
    p.dyn_place = dynPlace;
    p.drive = 12.0f;
    p.dyn_hp = 200.0f;
    p.dyn_lp = 5000.0f;
    return p;
}
} // namespace

// A bad sample handed straight to the engine is heard as silence: every block stays finite and
// plays what an engine that got a 0 there plays.
TEST(Recovery, EngineHearsANonFiniteSampleAsSilence)
{
    for (const float bad : {kNaN, kInf, -kInf})
        for (const auto dyn : {ob::DynPlace::off, ob::DynPlace::panner1, ob::DynPlace::direct, ob::DynPlace::output})
            for (const auto mode : {ob::Mode::sync, ob::Mode::input, ob::Mode::manual})
            {
                SCOPED_TRACE(::testing::Message()
                             << bad << " dyn " << static_cast<int>(dyn) << " mode " << static_cast<int>(mode));
                const auto p = params(mode, dyn);
                EngineRun hit, clean;
                for (int b = 0; b < 4; ++b)
                {
                    hit.block(p, b);
                    clean.block(p, b);
                }
                const float silence = 0.0f;
                hit.block(p, 4, &bad);
                clean.block(p, 4, &silence);
                for (int b = 5; b < 5 + static_cast<int>(0.5 * kRate / kBlock); ++b)
                {
                    ASSERT_TRUE(hit.finite()) << b;
                    ASSERT_EQ(hit.outL, clean.outL) << b;
                    ASSERT_EQ(hit.outR, clean.outR) << b;
                    hit.block(p, b);
                    clean.block(p, b);
                }
            }
}

// Whatever still turns a state non-finite (an overflow from absurd input) is forgotten at the
// next block: the low-pass and the delay lines, the dynamics' filters and envelope, and the
// detector's envelopes and high-pass start afresh, and the output is finite again.
TEST(Recovery, PoisonedStatesStartAfresh)
{
    for (const float poison : {kNaN, kInf, -kInf})
        for (int where = 0; where < 4; ++where)
        {
            SCOPED_TRACE(::testing::Message() << poison << " in state " << where);
            auto p = params(ob::Mode::input, ob::DynPlace::output);
            p.panner[0].trigger = ob::Trigger::speed;
            EngineRun run;
            for (int b = 0; b < 4; ++b)
                run.block(p, b);
            auto& motion0 = ob::EngineInternals::motion(run.e, 0);
            auto& motion1 = ob::EngineInternals::motion(run.e, 1);
            auto& spatializer = ob::EngineInternals::spatializer(run.e, 0);
            auto& dynamics = ob::EngineInternals::dynamics(run.e);
            switch (where)
            {
                case 0: // a spatializer's low-pass, with the lines holding the cause
                {
                    // A line's length of it reaches every read, however long the delay.
                    const int n = spatializer.getLineSize();
                    std::vector<float> bad(static_cast<size_t>(n), poison), centre(bad.size(), 0.0f), out(bad.size());
                    const float* in[] = {bad.data()};
                    spatializer.process(in, 1, n, centre.data(), centre.data(), p.panner[0], out.data(), out.data());
                    ASSERT_FALSE(std::isfinite(spatializer.lowPassState(0)));
                    break;
                }
                case 1: // the dynamics' envelope and high-pass
                {
                    std::vector<float> badL(kBlock, poison), badR(kBlock, 0.0f);
                    dynamics.process(badL.data(), badR.data(), kBlock, p);
                    ASSERT_FALSE(std::isfinite(dynamics.envelope()));
                    break;
                }
                case 2: // a detector's envelopes and high-pass
                {
                    std::vector<float> bad(kBlock, poison), xs(kBlock), ys(kBlock);
                    motion0.process(p.panner[0], bad.data(), kBlock, xs.data(), ys.data());
                    ASSERT_FALSE(std::isfinite(motion0.slowEnvelope()));
                    ASSERT_FALSE(std::isfinite(motion0.triggerFilter().z1));
                    break;
                }
                default: // the phases, as a bad song position would leave them
                    motion1.phase = poison;
                    motion1.extraPhase = poison;
                    break;
            }
            run.block(p, 4);
            EXPECT_TRUE(run.finite());
            for (int b = 5; b < 8; ++b)
                run.block(p, b);
            EXPECT_TRUE(run.finite());
            EXPECT_TRUE(std::isfinite(spatializer.lowPassState(0)) && std::isfinite(spatializer.lowPassState(1)));
            EXPECT_TRUE(std::isfinite(dynamics.envelope()) && std::isfinite(motion0.slowEnvelope())
                        && std::isfinite(motion0.triggerFilter().z1));
            EXPECT_TRUE(std::isfinite(motion1.phase) && std::isfinite(motion1.extraPhase));
            const float peak = *std::max_element(run.outL.begin(), run.outL.end());
            EXPECT_GT(peak, 0.01f); // playing, not silenced
        }
}

// A phase that is not a number (a bad song position) or a rate that is not finite (a bad
// tempo) neither stops the path nor reaches the positions; DRIFT turns such a phase into a
// segment index safely.
TEST(Recovery, MotionSurvivesNonFinitePhaseAndRate)
{
    for (const auto path : {ob::Path::swing, ob::Path::drift})
        for (const double bad : {(double) kNaN, (double) kInf, 1.0e300})
        {
            SCOPED_TRACE(::testing::Message() << "path " << static_cast<int>(path) << " bad " << bad);
            ob::Motion m;
            m.prepare(kRate, ob::Motion::kSeedPanner1);
            ob::PannerParams p;
            p.mode = ob::Mode::free;
            p.path = path;
            p.rate = 2.0;
            std::vector<float> in(kBlock, 0.1f), xs(kBlock), ys(kBlock);

            m.phase = bad;
            m.extraPhase = -bad;
            p.rate = bad;
            m.process(p, in.data(), kBlock, xs.data(), ys.data());
            p.rate = 2.0;
            float lowest = 1.0f, highest = -1.0f;
            for (int b = 0; b < 200; ++b)
            {
                m.process(p, in.data(), kBlock, xs.data(), ys.data());
                for (int i = 0; i < kBlock; ++i)
                {
                    ASSERT_TRUE(std::isfinite(xs[static_cast<size_t>(i)]) && std::isfinite(ys[static_cast<size_t>(i)]));
                    lowest = std::min(lowest, xs[static_cast<size_t>(i)]);
                    highest = std::max(highest, xs[static_cast<size_t>(i)]);
                }
            }
            EXPECT_TRUE(std::isfinite(m.phase));
            EXPECT_GT(highest - lowest, 0.5f); // moving, not parked at an edge
        }
}
