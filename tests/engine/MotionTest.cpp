#include "engine/Motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;

ob::PannerParams params(ob::Mode mode, ob::Path path, ob::Shape shape, ob::Trigger trigger = ob::Trigger::off)
{
    ob::PannerParams p;
    p.mode = mode;
    p.path = path;
    p.shape = shape;
    p.trigger = trigger;
    p.rate = 1.0;
    p.offset = 0.0f;
    p.width = 1.0f;
    p.depth = 1.0f;
    p.center = 0.0f;
    p.front_back = 0.0f;
    p.sens = 1.0f;
    p.trig_hp = 120.0f;
    return p;
}

// Runs a generator over a detector signal and keeps the positions.
struct MotionRun : ::testing::Test
{
    ob::Motion m;
    std::vector<float> xs, ys;

    void SetUp() override
    {
        m = ob::Motion();
        m.prepare(kRate, ob::Motion::kSeedPanner1);
    }

    void run(const ob::PannerParams& p, const std::vector<float>& in)
    {
        xs.assign(in.size(), 9.0f);
        ys.assign(in.size(), 9.0f);
        m.process(p, in.data(), static_cast<int>(in.size()), xs.data(), ys.data());
    }
    void runSilence(const ob::PannerParams& p, int n) { run(p, std::vector<float>(static_cast<size_t>(n), 0.0f)); }
};

// Silence with short full-scale square bursts (1 ms) at the given times in seconds.
std::vector<float> clicks(double seconds, std::initializer_list<double> at, float amp = 0.5f)
{
    std::vector<float> s(static_cast<size_t>(seconds * kRate), 0.0f);
    for (double t : at)
        for (int i = 0; i < 48; ++i)
            s[static_cast<size_t>(t * kRate) + static_cast<size_t>(i)] = (i / 4) % 2 ? amp : -amp;
    return s;
}

TEST_F(MotionRun, ManualSettlesOnTheCentreWithSixMsSmoothing)
{
    for (int path = 0; path < 4; ++path)
    {
        SetUp();
        auto p = params(ob::Mode::manual, static_cast<ob::Path>(path), static_cast<ob::Shape>((path + 1) % 4));
        p.center = 0.4f;
        p.front_back = -0.3f;
        runSilence(p, 4800);
        // One time constant (6 ms = 288 samples) covers 1 - 1/e of the way.
        EXPECT_NEAR(xs[287], 0.4f * (1.0f - std::exp(-1.0f)), 2e-3f) << path;
        EXPECT_NEAR(ys[287], -0.3f * (1.0f - std::exp(-1.0f)), 2e-3f) << path;
        // A float one-pole parks within a few ulps of its target.
        EXPECT_NEAR(xs.back(), 0.4f, 1e-5f);
        EXPECT_NEAR(ys.back(), -0.3f, 1e-5f);
    }
}

TEST_F(MotionRun, ZeroWidthAndDepthStayOnThePathCentreAndCentreClipsTheSwing)
{
    auto p = params(ob::Mode::free, ob::Path::gyrel, ob::Shape::smooth);
    p.width = p.depth = 0.0f;
    p.center = -0.2f;
    p.front_back = 0.7f;
    runSilence(p, 48000);
    for (size_t i = 4800; i < xs.size(); i += 97)
    {
        ASSERT_NEAR(xs[i], -0.2f, 1e-5f);
        ASSERT_NEAR(ys[i], 0.7f, 1e-5f);
    }

    SetUp();
    p = params(ob::Mode::free, ob::Path::swing, ob::Shape::smooth);
    p.center = 1.0f;
    runSilence(p, 96000);
    int atEdge = 0;
    for (float x : xs)
    {
        ASSERT_LE(x, 1.0f);
        atEdge += x > 0.99f;
    }
    EXPECT_NEAR(atEdge / 96000.0, 0.5, 0.03);
}

TEST_F(MotionRun, TriggerOffNeverCounts)
{
    auto p = params(ob::Mode::free, ob::Path::swing, ob::Shape::smooth, ob::Trigger::off);
    run(p, clicks(2.0, {0.1, 0.5, 0.9, 1.3}, 1.0f));
    EXPECT_EQ(m.hitCount, 0);
    p.trigger = ob::Trigger::depth;
    run(p, clicks(2.0, {0.1, 0.5, 0.9, 1.3}, 1.0f));
    EXPECT_EQ(m.hitCount, 4);
}

TEST_F(MotionRun, HitNeedsLevelAboveThresholdAndAJumpOverTheSlowEnvelope)
{
    auto p = params(ob::Mode::free, ob::Path::swing, ob::Shape::smooth, ob::Trigger::restart);
    // Sharp but below -62 dB: no hit even at full sensitivity.
    run(p, clicks(0.5, {0.1, 0.3}, 0.0004f));
    EXPECT_EQ(m.hitCount, 0);
    // The same click louder triggers.
    run(p, clicks(0.5, {0.1, 0.3}, 0.05f));
    EXPECT_EQ(m.hitCount, 2);

    // A loud tone faded in over a second never jumps above k x its slow envelope.
    SetUp();
    p.sens = 0.0f;
    std::vector<float> tone(96000);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = std::fmin(1.0f, static_cast<float>(i) / 48000.0f) * std::sin(0.13f * static_cast<float>(i));
    run(p, tone);
    EXPECT_EQ(m.hitCount, 0);
    // At no sensitivity the threshold is -22 dB: a -30 dB click is ignored, a -10 dB click is not.
    run(p, clicks(1.0, {0.5}, 0.03f));
    EXPECT_EQ(m.hitCount, 0);
    run(p, clicks(1.0, {0.5}, 0.3f));
    EXPECT_EQ(m.hitCount, 1);
}

TEST_F(MotionRun, HoldOffOfSeventyMsStartsAtTheFirstHit)
{
    auto p = params(ob::Mode::free, ob::Path::swing, ob::Shape::smooth, ob::Trigger::depth);
    p.sens = 0.5f;
    run(p, clicks(1.0, {0.1, 0.15}));
    EXPECT_EQ(m.hitCount, 1);
    // 0.3 s is 50 ms after the ignored 0.25 click but 100 ms after the counted one.
    run(p, clicks(1.0, {0.2, 0.25, 0.3}));
    EXPECT_EQ(m.hitCount, 3);
    run(p, clicks(1.0, {0.1, 0.18}));
    EXPECT_EQ(m.hitCount, 5);
}

TEST_F(MotionRun, ABTravelsEndToEndInHalfACycleAndBack)
{
    auto p = params(ob::Mode::sync, ob::Path::swing, ob::Shape::smooth, ob::Trigger::ab);
    p.rate = 2.0; // half a cycle = 0.25 s = 12000 samples
    runSilence(p, 4800);
    EXPECT_NEAR(xs.back(), -1.0f, 1e-5f); // end A is hard left

    // The hit is the first sample of the burst; the glide then takes exactly 12000 samples.
    auto in = clicks(0.6, {0.0});
    run(p, in);
    EXPECT_EQ(m.hitCount, 1);
    // Half-way along (the 6 ms output smoothing trails a steady glide by 288 samples).
    EXPECT_NEAR(xs[6000 + 288], 0.0f, 0.01f);
    EXPECT_LT(xs[11000], 0.99f);
    EXPECT_NEAR(xs[12000 + 4800], 1.0f, 1e-5f);

    run(p, clicks(0.6, {0.0}));
    EXPECT_EQ(m.hitCount, 2);
    EXPECT_NEAR(xs.back(), -1.0f, 1e-5f);
}

TEST_F(MotionRun, RestartLandsOnWholeCyclesAfterAnyHistory)
{
    auto p = params(ob::Mode::free, ob::Path::swing, ob::Shape::smooth, ob::Trigger::speed);
    p.rate = 0.7;
    const double dphase = 0.7 / kRate;
    const float lead[] = {0.0f, 0.0f, 0.0f};
    float x[4], y[4];
    for (int round = 0; round < 4; ++round)
    {
        // Alternate SPEED hits (which add fractional extra phase) with RESTART hits.
        p.trigger = round % 2 ? ob::Trigger::restart : ob::Trigger::speed;
        runSilence(p, 9000 + 1234 * round);
        m.process(p, lead, 3, x, y);
        const float burst[] = {0.5f};
        const int before = m.hitCount;
        m.process(p, burst, 1, x, y); // the block ends on the hit sample
        ASSERT_EQ(m.hitCount, before + 1);
        if (p.trigger == ob::Trigger::restart)
        {
            const double pos = m.phase + m.extraPhase;
            EXPECT_NEAR(pos - std::round(pos), dphase, 1e-9) << round;
        }
    }
}

TEST_F(MotionRun, SpeedRunsUpToFourTimesAsFast)
{
    auto p = params(ob::Mode::free, ob::Path::swing, ob::Shape::smooth, ob::Trigger::speed);
    p.rate = 1.0;
    const double dphase = 1.0 / kRate;
    float x[1], y[1];
    const float zero[] = {0.0f}, click[] = {0.5f};
    runSilence(p, 1000);
    double pos = m.phase + m.extraPhase;
    m.process(p, zero, 1, x, y);
    EXPECT_NEAR(m.phase + m.extraPhase - pos, dphase, 1e-12);
    pos = m.phase + m.extraPhase;
    m.process(p, click, 1, x, y);
    EXPECT_NEAR(m.phase + m.extraPhase - pos, 4.0 * dphase, 1e-12);
    // Falls back with the 600 ms decay of the hit envelope.
    runSilence(p, 28800 - 1);
    pos = m.phase + m.extraPhase;
    m.process(p, zero, 1, x, y);
    EXPECT_NEAR((m.phase + m.extraPhase - pos) / dphase, 1.0 + 3.0 * std::exp(-1.0), 1e-3);
}

TEST_F(MotionRun, DepthShrinksToTwelvePercentBetweenHits)
{
    auto p = params(ob::Mode::free, ob::Path::gyrel, ob::Shape::smooth, ob::Trigger::depth);
    runSilence(p, 48000);
    for (size_t i = 4800; i < xs.size(); i += 101)
        ASSERT_NEAR(std::hypot(xs[i], ys[i]), 0.12f, 0.01f);
    run(p, clicks(0.1, {0.0}));
    EXPECT_GT(std::hypot(xs.back(), ys.back()), 0.85f);
}

TEST_F(MotionRun, InputModeMapsLevelToTheTwoEnds)
{
    auto p = params(ob::Mode::input, ob::Path::swing, ob::Shape::smooth);
    struct
    {
        float amp, x;
    } cases[] = {{0.0005f, -1.0f}, {0.0f, -1.0f}, {0.1f, 1.0f}}; // -66 dB, silence, -20 dB
    for (const auto& c : cases)
    {
        std::vector<float> dc(48000, c.amp);
        run(p, dc);
        EXPECT_NEAR(xs.back(), c.x, 1e-4f) << c.amp;
        EXPECT_NEAR(ys.back(), 0.0f, 1e-4f) << c.amp;
    }
    // Half-way between the floor and 36 dB above it sits in the middle of the path.
    SetUp();
    std::vector<float> mid(48000, std::pow(10.0f, -42.0f / 20.0f));
    run(p, mid);
    EXPECT_NEAR(xs.back(), 0.0f, 1e-3f);
    EXPECT_NEAR(ys.back(), -0.5f, 1e-3f);
}

TEST_F(MotionRun, DriftFirstTargetsAndNewSegmentsBothWays)
{
    ob::Motion second(ob::Motion::kSeedPanner2);
    EXPECT_NEAR(m.driftTarget().x, 0.656431f, 1e-5f);
    EXPECT_NEAR(m.driftTarget().y, -0.112073f, 1e-5f);
    EXPECT_NEAR(second.driftTarget().x, 0.930813f, 1e-5f);
    EXPECT_NEAR(second.driftTarget().y, -0.017828f, 1e-5f);
    for (const auto* g : {&m, &second})
    {
        const float r = std::hypot(g->driftTarget().x, g->driftTarget().y);
        EXPECT_GE(r, 0.35f);
        EXPECT_LE(r, 1.0f);
    }

    // The first cycle travels from the centre to the first target, half-way at half a cycle.
    auto p = params(ob::Mode::free, ob::Path::drift, ob::Shape::triangle);
    const ob::PathPoint first = m.driftTarget();
    runSilence(p, 24000);
    EXPECT_EQ(m.driftSegmentIndex(), 0);
    EXPECT_NEAR(xs.back(), 0.5f * first.x, 5e-3f); // the 6 ms smoothing trails a little
    runSilence(p, 24000 + 10);
    EXPECT_EQ(m.driftSegmentIndex(), 1);
    EXPECT_EQ(m.driftOrigin().x, first.x);
    EXPECT_EQ(m.driftOrigin().y, first.y);
    EXPECT_NE(m.driftTarget().x, first.x);

    // Backwards: the first sample is already in segment -1, and each cycle adds one more.
    SetUp();
    p.reverse = true;
    runSilence(p, 1);
    EXPECT_EQ(m.driftSegmentIndex(), -1);
    EXPECT_EQ(m.driftOrigin().x, first.x);
    runSilence(p, 48000);
    EXPECT_EQ(m.driftSegmentIndex(), -2);
    // Running backwards each segment is travelled from its target back towards its origin.
    runSilence(p, 2400);
    const double u = -m.phase - std::floor(-m.phase);
    EXPECT_GT(u, 0.9);
    EXPECT_NEAR(xs.back(), m.driftOrigin().x + u * (m.driftTarget().x - m.driftOrigin().x), 0.015);
    EXPECT_NEAR(ys.back(), m.driftOrigin().y + u * (m.driftTarget().y - m.driftOrigin().y), 0.015);
}

TEST_F(MotionRun, TriggerHighPassFollowsItsParameterEvenWithAnEmptyBlock)
{
    auto p = params(ob::Mode::free, ob::Path::swing, ob::Shape::smooth);
    p.trig_hp = 500.0f;
    m.process(p, nullptr, 0, nullptr, nullptr);
    ob::Biquad ref;
    ref.setHighPass(500.0, kRate);
    EXPECT_EQ(m.triggerFilter().b0, ref.b0);
    EXPECT_EQ(m.triggerFilter().a1, ref.a1);
    EXPECT_EQ(m.triggerFilter().a2, ref.a2);
    EXPECT_EQ(m.triggerFilterHz(), 500.0f);
    // Limits: below 10 Hz and above 0.49 x rate.
    for (auto [hz, used] : {std::pair{2.0f, 10.0}, std::pair{40000.0f, 0.49 * kRate}})
    {
        p.trig_hp = hz;
        m.process(p, nullptr, 0, nullptr, nullptr);
        ref.setHighPass(used, kRate);
        EXPECT_DOUBLE_EQ(m.triggerFilter().b0, ref.b0) << hz;
        EXPECT_DOUBLE_EQ(m.triggerFilter().a1, ref.a1) << hz;
    }
}

TEST_F(MotionRun, PrepareKeepsHitsAndClearsTheDetector)
{
    auto p = params(ob::Mode::free, ob::Path::swing, ob::Shape::smooth, ob::Trigger::restart);
    std::vector<float> loud(4800);
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = i % 2 ? 1.0f : -1.0f;
    run(p, loud);
    const int hits = m.hitCount;
    ASSERT_GT(hits, 0);
    m.phase = 3.3;
    m.prepare(44100.0, ob::Motion::kSeedPanner1);
    EXPECT_EQ(m.hitCount, hits);
    EXPECT_EQ(m.phase, 0.0);
    EXPECT_EQ(m.triggerFilter().z1, 0.0);
    EXPECT_EQ(m.triggerFilter().z2, 0.0);
    // Stale filter state would ring into silence and fire a hit.
    runSilence(p, 4800);
    EXPECT_EQ(m.hitCount, hits);
}

TEST_F(MotionRun, PhaseWrapsInLongSessions)
{
    auto p = params(ob::Mode::free, ob::Path::swing, ob::Shape::smooth);
    m.phase = 1000000.25;
    runSilence(p, 16);
    EXPECT_LT(m.phase, 1.0);
    EXPECT_NEAR(m.phase, 0.25 + 16.0 / kRate, 1e-9);
}

TEST_F(MotionRun, ExtremeSettingsStayFiniteAndInRange)
{
    std::vector<float> noise(4096);
    uint32_t s = 1;
    for (auto& v : noise)
    {
        s = s * 1664525u + 1013904223u;
        v = (static_cast<float>(s >> 8) / 8388608.0f - 1.0f) * (s & 0x10000u ? 1.0f : 0.001f);
    }
    for (int mode = 0; mode < 4; ++mode)
        for (int path = 0; path < 4; ++path)
            for (int shape = 0; shape < 4; ++shape)
                for (int trigger = 0; trigger < 5; ++trigger)
                {
                    auto p = params(static_cast<ob::Mode>(mode), static_cast<ob::Path>(path),
                                    static_cast<ob::Shape>(shape), static_cast<ob::Trigger>(trigger));
                    p.rate = 8.0 * 12.0; // 8 bars at 1/16 of 999 bpm would be slower than this
                    p.offset = 1.0f;
                    p.center = 1.0f;
                    p.front_back = -1.0f;
                    p.reverse = (shape + trigger) % 2 == 0;
                    p.trig_hp = 5000.0f;
                    p.sens = static_cast<float>(trigger % 2);
                    run(p, noise);
                    for (size_t i = 0; i < xs.size(); ++i)
                    {
                        ASSERT_TRUE(std::fabs(xs[i]) <= 1.0f && std::fabs(ys[i]) <= 1.0f)
                            << mode << path << shape << trigger;
                    }
                }
}

} // namespace

namespace
{

// A second motion replaying the first one's detector values must move exactly as if it had
// run its own detector, block after block, in every mode that reads them: hits (through the
// slow envelope's jump test) steer AB, SPEED, RESTART and DEPTH, and INPUT follows the level.
TEST(MotionDetectorReplay, MatchesItsOwnDetectorBitForBit)
{
    struct Case
    {
        ob::Mode mode;
        ob::Trigger trigger;
        float sens;
    };
    const Case cases[] = {{ob::Mode::input, ob::Trigger::off, 0.5f},
                          {ob::Mode::free, ob::Trigger::ab, 0.9f},
                          {ob::Mode::sync, ob::Trigger::speed, 0.7f},
                          {ob::Mode::free, ob::Trigger::restart, 1.0f},
                          {ob::Mode::free, ob::Trigger::depth, 0.6f}};
    // A ladder of tone steps, each a little taller over its resting level than the last, so
    // for some step the jump test is a near thing; then bursts over quiet noise.
    std::vector<float> in;
    for (int step = 0; step < 40; ++step)
    {
        const float rest = 0.05f, jump = rest * (1.2f + 0.05f * static_cast<float>(step));
        for (int i = 0; i < 4800; ++i) // 80 ms resting, 20 ms stepped up
            in.push_back((i < 3840 ? rest : jump)
                         * std::sin(2.0f * 3.14159265f * 1000.0f * static_cast<float>(i) / 48000.0f));
    }
    uint32_t seed = 5u;
    while (in.size() < 220000)
    {
        seed = seed * 1664525u + 1013904223u;
        const float noise = 0.02f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        const size_t i = in.size();
        in.push_back(i % 900 < 80 ? noise + 0.9f * ((i / 3) % 2 ? 1.0f : -1.0f) : noise);
    }
    const int blocks[] = {700, 33, 1500, 512, 64, 2048, 4096, 1, 4000}; // uneven on purpose

    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "mode " << static_cast<int>(c.mode) << " trigger " << static_cast<int>(c.trigger));
        ob::PannerParams first = params(ob::Mode::sync, ob::Path::swing, ob::Shape::smooth, ob::Trigger::ab);
        ob::PannerParams second = params(c.mode, ob::Path::gyrel, ob::Shape::smooth, c.trigger);
        first.sens = 0.2f;
        second.sens = c.sens;
        ob::Motion leader(ob::Motion::kSeedPanner1), follower(ob::Motion::kSeedPanner2),
            alone(ob::Motion::kSeedPanner2);
        std::vector<float> fast(4096), slow(4096), level(4096), xs(4096), ys(4096), fx(4096), fy(4096), ax(4096),
            ay(4096);
        size_t pos = 0;
        for (size_t b = 0; pos + 4096 <= in.size(); ++b)
        {
            const int n = blocks[b % std::size(blocks)];
            leader.setTriggerFilter(first.trig_hp);
            follower.setTriggerFilter(second.trig_hp);
            ASSERT_TRUE(follower.detectorMatches(leader));
            ob::DetectorTrace trace{fast.data(), slow.data(), level.data(), false};
            leader.process(first, in.data() + pos, n, xs.data(), ys.data(), trace);
            trace.replay = true;
            follower.process(second, in.data() + pos, n, fx.data(), fy.data(), trace);
            follower.adoptDetectorState(leader);
            alone.process(second, in.data() + pos, n, ax.data(), ay.data());
            pos += static_cast<size_t>(n);
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ(fx[static_cast<size_t>(i)], ax[static_cast<size_t>(i)]) << i;
                ASSERT_EQ(fy[static_cast<size_t>(i)], ay[static_cast<size_t>(i)]) << i;
            }
            ASSERT_EQ(follower.hitCount, alone.hitCount);
            ASSERT_TRUE(follower.detectorMatches(alone));
        }
        if (c.trigger != ob::Trigger::off)
        {
            EXPECT_GE(alone.hitCount, 2);
        }
    }
}

} // namespace

// A second motion whose targets are smoothed inside the first one's loop ends every block with
// the positions and state it has when it smooths its own, for blocks that end mid-chunk too.
TEST(Motion, SmoothingAlongsideGivesTheSamePositionsAsSmoothingAlone)
{
    const auto p1 = params(ob::Mode::sync, ob::Path::swing, ob::Shape::smooth, ob::Trigger::restart);
    auto p2 = params(ob::Mode::free, ob::Path::gyrel, ob::Shape::square);
    p2.rate = 3.7;
    p2.center = 0.9f; // the limit at +1 holds part of the cycle
    ob::Motion lead, rider, leadAlone, riderAlone;
    for (auto* m : {&lead, &leadAlone})
        m->prepare(kRate, ob::Motion::kSeedPanner1);
    for (auto* m : {&rider, &riderAlone})
        m->prepare(kRate, ob::Motion::kSeedPanner2);

    const auto in = clicks(0.1, {0.002, 0.012});
    size_t at = 0;
    for (const int n : {512, 100, 64, 1, 700, 37})
    {
        std::vector<float> x1(n), y1(n), x2(n), y2(n), ax1(n), ay1(n), ax2(n), ay2(n);
        const float* src = in.data() + at;
        rider.placeTargets(p2, src, n, x2.data(), y2.data());
        lead.process(p1, src, n, x1.data(), y1.data(), {}, {&rider, x2.data(), y2.data()});
        leadAlone.process(p1, src, n, ax1.data(), ay1.data());
        riderAlone.process(p2, src, n, ax2.data(), ay2.data());
        at += static_cast<size_t>(n);
        ASSERT_EQ(x1, ax1);
        ASSERT_EQ(y1, ay1);
        ASSERT_EQ(x2, ax2) << "block of " << n;
        ASSERT_EQ(y2, ay2) << "block of " << n;
        ASSERT_EQ(lead.hitCount, leadAlone.hitCount);
        ASSERT_EQ(rider.phase, riderAlone.phase);
    }
    EXPECT_GT(lead.hitCount, 0);
}
