/*
 * Checks ob::Spatializer mostly through its impulse response. The fixture feeds a unit impulse at
 * a fixed position, and expectedEar builds the response each ear should give from delays, gains
 * and a low-pass share worked out by hand. Further tests cover accumulation into the outputs,
 * gliding settings, use before prepare, the line size and extreme input.
 */
#include "engine/Spatializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{

// At 50 kHz a millisecond is 50 samples and the interaural delay exactly 33, so every delay
// below lands half-way between samples, where the cubic reads an impulse as this kernel.
constexpr double kRate = 50000.0;
// The cubic's weights at t = 0.5. They add up to 1, so a tap's gain is also its gain for a
// constant signal.
constexpr float kHalfSampleKernel[4] = {-0.0625f, 0.5625f, 0.5625f, -0.0625f};
// Long enough for the latest tap used here, 1147.5 samples, and its low-pass tail.
constexpr int kLen = 2048;

struct Tap
{
    double delay; // samples, always k + 0.5
    float gain;
};

// One ear's response to a unit impulse: delayed taps, then `mix` of it through the 1800 Hz
// one-pole low-pass.
std::vector<float> expectedEar(std::initializer_list<Tap> taps, float mix)
{
    std::vector<float> bright(kLen, 0.0f);
    for (const auto& tap : taps)
    {
        // A delay of 2.5 puts the kernel on samples 1 to 4. Taps need a delay of at least 1, or
        // the first index would be negative; overlapping taps add up.
        const int m = static_cast<int>(std::floor(tap.delay));
        for (int k = 0; k < 4; ++k)
            bright[static_cast<size_t>(m - 1 + k)] += tap.gain * kHalfSampleKernel[k];
    }
    const auto c = static_cast<float>(std::exp(-2.0 * M_PI * 1800.0 / kRate));
    float state = 0.0f;
    std::vector<float> out(kLen);
    for (size_t i = 0; i < out.size(); ++i)
    {
        state = (state - bright[i]) * c + bright[i];
        out[i] = bright[i] + mix * (state - bright[i]);
    }
    return out;
}

// Starts with an impulse in channel 0, silence in channel 1 and cleared outputs; a test sets p and
// the position, then calls run().
struct SpatializerRun : ::testing::Test
{
    ob::Spatializer s;
    ob::PannerParams p;
    std::vector<float> in0 = std::vector<float>(kLen, 0.0f), in1 = std::vector<float>(kLen, 0.0f);
    std::vector<float> xs = std::vector<float>(kLen), ys = std::vector<float>(kLen);
    std::vector<float> outL = std::vector<float>(kLen, 0.0f), outR = std::vector<float>(kLen, 0.0f);

    // Also called by hand within a test to start a second case. It resets the delays, the distance
    // and the spatializer but not the positions or outputs, so such a test clears the outputs it
    // checks.
    void SetUp() override
    {
        s.prepare(kRate);
        p.predelay = 0.0f;
        p.mod_delay = 0.0f;
        p.distance = 0.0f;
        in0[0] = 1.0f;
    }
    void place(float x, float y)
    {
        std::fill(xs.begin(), xs.end(), x);
        std::fill(ys.begin(), ys.end(), y);
    }
    void run(int channels = 1)
    {
        const float* list[] = {in0.data(), in1.data()};
        s.process(list, channels, kLen, xs.data(), ys.data(), p, outL.data(), outR.data());
    }
};

// A failed ASSERT leaves only this helper, so the calling test still goes on to its next ear.
void expectResponse(const std::vector<float>& got, const std::vector<float>& want, const char* ear)
{
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_NEAR(got[i], want[i], 2e-5f) << ear << " sample " << i;
}

TEST_F(SpatializerRun, CentreFrontIsTheInputTwoAndAHalfSamplesLateAtOnePointOhSix)
{
    p.mod_delay = 3.0f; // no mod delay in front
    place(0.0f, -1.0f);
    run();
    const auto want = expectedEar({{2.5, 1.06f}}, 0.0f);
    expectResponse(outL, want, "L");
    expectResponse(outR, want, "R");

    // Pre-delay adds on top.
    SetUp();
    std::fill(outL.begin(), outL.end(), 0.0f);
    // 10 ms is 500 samples. The full delay from the first sample also requires prepare to make the
    // next call take the settings at once.
    p.predelay = 10.0f;
    run();
    expectResponse(outL, expectedEar({{502.5, 1.06f}}, 0.0f), "L");
}

TEST_F(SpatializerRun, HardRightDelaysAndDarkensTheLeftEar)
{
    place(1.0f, 0.0f);
    run();
    // sqrt(2) * sin(19 pi / 40) and sqrt(2) * cos(19 pi / 40): the pan law keeps a margin.
    expectResponse(outR, expectedEar({{2.5, 1.409854f}}, 0.0f), "R");
    // The left ear is the far one: 0.66 ms is the 33 samples, and 0.78 is the low-pass share at x
    // = 1.
    expectResponse(outL, expectedEar({{2.5 + 33.0, 0.110960f}}, 0.78f), "L");
}

TEST_F(SpatializerRun, StraightBehindIsQuieterLaterByTheModDelayAndDark)
{
    p.mod_delay = 2.0f;
    place(0.0f, 1.0f);
    run();
    // 2 ms of mod delay is 100 samples, applied in full at y = 1. The level is 1 - 0.22 and the
    // low-pass share 0.85.
    const auto want = expectedEar({{2.5 + 100.0, 0.78f}}, 0.85f);
    expectResponse(outL, want, "L");
    expectResponse(outR, want, "R");

    // Beside the listener: half the mod delay, unity level, no darkening.
    SetUp();
    std::fill(outL.begin(), outL.end(), 0.0f);
    p.mod_delay = 2.0f;
    place(0.0f, 0.0f);
    run();
    expectResponse(outL, expectedEar({{2.5 + 50.0, 1.0f}}, 0.0f), "L");
}

TEST_F(SpatializerRun, FullDistanceAddsDelayReflectionsAndDarkening)
{
    p.distance = 1.0f;
    place(0.0f, -1.0f);
    run();
    // The front gain of 1.06 divided by 1 + 1.6 at full distance, about 0.408.
    const float level = 1.06f / 2.6f;
    const double direct = 2.5 + 600.0; // 12 ms
    // The echoes come 7.3 ms (365 samples) and 10.9 ms (545 samples) after the direct sound, at
    // 0.32 of its level.
    expectResponse(outL, expectedEar({{direct, level}, {direct + 365.0, 0.32f * level}}, 0.55f), "L");
    expectResponse(outR, expectedEar({{direct, level}, {direct + 545.0, 0.32f * level}}, 0.55f), "R");
}

TEST_F(SpatializerRun, StereoInputSpreadsEachChannelByPointTwoTwoAtHalfLevel)
{
    place(0.0f, -1.0f);
    run(2); // impulse in channel 0 only
    const auto gains = [](float a)
    {
        const float theta = (a * 0.9f + 1.0f) * 0.7853982f;
        return std::pair{1.4142135f * std::cos(theta), 1.4142135f * std::sin(theta)};
    };
    // Channel 0 sits at -0.22 when x is 0, an angle of about 0.63, which gives 1.143 on the left.
    const auto [gL, gR] = gains(-0.22f);
    EXPECT_NEAR(gL, 1.1428f, 1e-3f);             // leans left
    EXPECT_NEAR(gL * gL + gR * gR, 2.0f, 1e-5f); // constant power
    expectResponse(outL, expectedEar({{2.5, 0.5f * 1.06f * gL}}, 0.0f), "L");
    expectResponse(outR, expectedEar({{2.5, 0.5f * 1.06f * gR}}, 0.0f), "R");

    // Channel 1 mirrors it; a third channel is never read.
    SetUp();
    std::fill(outL.begin(), outL.end(), 0.0f);
    std::fill(outR.begin(), outR.end(), 0.0f);
    in0[0] = 0.0f;
    in1[0] = 1.0f;
    // NaN spreads through arithmetic, so a single read of this channel that reached an output
    // would fail the comparison.
    std::vector<float> poison(kLen, std::numeric_limits<float>::quiet_NaN());
    const float* list[] = {in0.data(), in1.data(), poison.data()};
    s.process(list, 3, kLen, xs.data(), ys.data(), p, outL.data(), outR.data());
    expectResponse(outL, expectedEar({{2.5, 0.5f * 1.06f * gR}}, 0.0f), "L");
    expectResponse(outR, expectedEar({{2.5, 0.5f * 1.06f * gL}}, 0.0f), "R");
}

TEST_F(SpatializerRun, OutputsAccumulate)
{
    place(0.3f, 0.4f);
    p.distance = 0.5f;
    p.mod_delay = 5.0f;
    // Copied before the run, so both start from the same state and should add the same values to
    // outL.
    ob::Spatializer twin = s;
    run();
    const auto once = outL;
    const float* list[] = {in0.data()};
    twin.process(list, 1, kLen, xs.data(), ys.data(), p, outL.data(), outR.data());
    // Equality can be exact because adding a float to itself only doubles it, without rounding.
    for (size_t i = 0; i < once.size(); ++i)
        ASSERT_EQ(outL[i], 2.0f * once[i]);
}

TEST_F(SpatializerRun, FirstCallTakesTheParametersAtOnceThenTheyGlide)
{
    p.predelay = 20.0f;
    p.mod_delay = 4.0f;
    p.distance = 0.3f;
    // Null buffers are fine here only as long as nothing is read or written for zero samples.
    s.process(nullptr, 1, 0, nullptr, nullptr, p, nullptr, nullptr); // primes even with no samples
    EXPECT_EQ(s.smoothedPredelay(), 20.0f);
    EXPECT_EQ(s.smoothedModDelay(), 4.0f);
    EXPECT_EQ(s.smoothedDistance(), 0.3f);

    p.predelay = 40.0f;
    p.distance = 0.7f;
    place(0.0f, -1.0f);
    std::vector<float> bigL(3000, 0.0f), bigR(3000, 0.0f), x(3000, 0.0f), y(3000, -1.0f), silence(3000, 0.0f);
    const float* list[] = {silence.data()};
    s.process(list, 1, 2000, x.data(), y.data(), p, bigL.data(), bigR.data()); // 40 ms
    // 2000 samples are 40 ms against a 60 ms time constant, so the pre-delay has covered about 49%
    // of the way, to 29.73 ms.
    EXPECT_NEAR(s.smoothedPredelay(), 20.0f + 20.0f * (1.0f - std::exp(-40.0f / 60.0f)), 0.01f);
    // Distance glides with 40 ms, one time constant here, and gets to about 0.553.
    EXPECT_NEAR(s.smoothedDistance(), 0.3f + 0.4f * (1.0f - std::exp(-1.0f)), 0.001f);
}

TEST(Spatializer, DoesNothingBeforePrepare)
{
    ob::Spatializer s;
    ob::PannerParams p;
    float in[4] = {1, 1, 1, 1}, x[4] = {}, y[4] = {}, l[4] = {}, r[4] = {};
    const float* list[] = {in};
    s.process(list, 1, 4, x, y, p, l, r);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(l[i] + r[i], 0.0f);
}

TEST(Spatializer, LineFitsTheLongestDelayAtEveryRate)
{
    for (double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0})
    {
        ob::Spatializer s;
        s.prepare(rate);
        // Just one bit may be set, as wrapping with a mask requires; the next two checks make it
        // the smallest such size that fits.
        EXPECT_EQ(s.getLineSize() & (s.getLineSize() - 1), 0) << rate;
        EXPECT_GE(s.getLineSize(), static_cast<int>(0.24 * rate) + 8);
        EXPECT_LT(s.getLineSize() / 2, static_cast<int>(0.24 * rate) + 8);
    }
    ob::Spatializer s;
    s.prepare(48000.0);
    EXPECT_EQ(s.getLineSize(), 16384);
}

TEST(Spatializer, ExtremeSettingsStayFinite)
{
    ob::Spatializer s;
    s.prepare(44100.0);
    ob::PannerParams p;
    p.predelay = 100.0f;
    p.mod_delay = 20.0f;
    p.distance = 1.0f;
    constexpr int n = 8192;
    std::vector<float> a(n), b(n), x(n), y(n), l(n, 0.0f), r(n, 0.0f);
    uint32_t seed = 7;
    for (int i = 0; i < n; ++i)
    {
        // The lowest bits of this generator repeat quickly: bit 0 flips at each step, so the input
        // alternates between -1 and 1, and bits 1 and 2 keep the positions jumping within a few
        // samples.
        seed = seed * 1664525u + 1013904223u;
        a[i] = (seed & 1u) ? 1.0f : -1.0f;
        b[i] = -a[i];
        x[i] = (seed & 2u) ? 1.0f : -1.0f; // positions jump between the extremes
        y[i] = (seed & 4u) ? 1.0f : -1.0f;
    }
    const float* list[] = {a.data(), b.data()};
    // Each block lasts about 186 ms, three time constants of the glide, so the pre-delay sweeps
    // most of its range each time. The outputs are not cleared in between, so a non-finite value
    // from an early block is still there at the end.
    for (int block = 0; block < 8; ++block)
    {
        p.predelay = block % 2 ? 0.0f : 100.0f;
        s.process(list, 2, n, x.data(), y.data(), p, l.data(), r.data());
    }
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i]));
}

} // namespace
