/*
 * Checks the compressor, saturation and filter stage by running whole buffers through it in place
 * and comparing the output with formulas worked out here. Each test starts from a freshly prepared
 * processor, and tests that loop over several settings prepare it again by hand. Steady inputs are
 * judged on their last sample, once the level detection has settled; where no compression acts,
 * every sample can be compared.
 */
#include "engine/Dynamics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;

// The default filter frequencies keep both filters out of the path, which the bit-exact comparison
// at neutral settings depends on.
ob::Params dynParams(float drive, float character, float hp = 20.0f, float lp = 20000.0f)
{
    ob::Params p;
    p.drive = drive;
    p.character = character;
    p.dyn_hp = hp;
    p.dyn_lp = lp;
    return p;
}

// w is in radians per sample: the default 0.05 is about 382 Hz at 48 kHz.
std::vector<float> sine(int n, float amp, float w = 0.05f)
{
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        s[static_cast<size_t>(i)] = amp * std::sin(w * static_cast<float>(i));
    return s;
}

struct DynamicsRun : ::testing::Test
{
    ob::Dynamics d;
    std::vector<float> l, r;
    void SetUp() override { d.prepare(kRate); }
    // Takes copies because processing overwrites its buffers, so callers can still compare with
    // their input. The output stays in l and r. The length comes from the left side, so the right
    // must be at least as long.
    float run(const ob::Params& p, std::vector<float> left, std::vector<float> right)
    {
        l = std::move(left);
        r = std::move(right);
        return d.process(l.data(), r.data(), static_cast<int>(l.size()), p);
    }
};

TEST_F(DynamicsRun, QuietSignalPassesUntouchedAtNeutralSettings)
{
    const auto in = sine(48000, 0.1f); // peaks at -20 dB
    EXPECT_EQ(run(dynParams(0.0f, -1.0f), in, in), 0.0f);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(l[i], in[i]);
}

// The figures fit a threshold of -18 dB: at 8:1, an input at 0 dB gives 18 * (1 - 1/8) = 15.75,
// and half of that is the 7.875 dB of reduction.
TEST_F(DynamicsRun, FullCompOnFullScaleIsOverFifteenSeventyFiveAndHalfOfItTaken)
{
    const std::vector<float> dc(48000, 1.0f);
    const float over = run(dynParams(0.0f, -1.0f), dc, dc);
    EXPECT_NEAR(over, 15.75f, 1e-3f);
    EXPECT_NEAR(20.0f * std::log10(l.back()), -7.875f, 1e-3f);
    EXPECT_EQ(l.back(), r.back());
}

TEST_F(DynamicsRun, CharacterBlendsTable)
{
    struct Case
    {
        float character, drive, over, gainDb;
    };
    // gainDb: the level of a steady full-scale input after the compressor, before saturation.
    const Case cases[] = {
        {-1.0f, 0.0f, 15.75f, -7.875f},           // 8:1, half of over applied
        {0.0f, 0.0f, 14.0f, -10.5f},              // 4.5:1, three quarters of over
        {1.0f, 0.0f, 0.0f, 0.0f},                 // no compression at all
        {-1.0f, 12.0f, 30.0f * 0.875f, -13.125f}, // drive raises the level into the knee
    };
    for (const auto& c : cases)
    {
        // One test body runs all the cases, so prepare again or a case would start from the state
        // the last one left.
        SetUp();
        const std::vector<float> dc(48000, 1.0f);
        EXPECT_NEAR(run(dynParams(c.drive, c.character), dc, dc), c.over, 2e-3f) << c.character;
        const float dirt = (c.character + 1.0f) / 2.0f;
        const float k = 2.6f * dirt + 0.4f;
        const float v = std::pow(10.0f, (c.drive + c.gainDb) / 20.0f);
        // Dividing by tanh(k) keeps an input of 1 at 1 for every k. With character 0 and no drive,
        // dirt is 0.5, k is 1.7 and v about 0.30; sat is then about 0.50 and the blend about 0.40.
        const float sat = std::tanh(k * v) / std::tanh(k);
        // The share of the drive taken back is 0.34 at dirt 0, 0.40 at 0.5 and 1.27 at 1; the two
        // end values return in the tests below.
        const float trim = std::pow(10.0f, -(1.62f * dirt * dirt - 0.69f * dirt + 0.34f) * c.drive / 20.0f);
        EXPECT_NEAR(l.back(), (v + dirt * (sat - v)) * trim, 1e-4f) << c.character;
    }
}

TEST_F(DynamicsRun, FullDirtIsPureTanhWithTrim)
{
    const auto in = sine(4800, 0.9f);
    EXPECT_EQ(run(dynParams(6.0f, 1.0f), in, in), 0.0f);
    const float pre = std::pow(10.0f, 6.0f / 20.0f);
    const float trim = std::pow(10.0f, -1.27f * 6.0f / 20.0f);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(l[i], std::tanh(3.0f * pre * in[i]) / std::tanh(3.0f) * trim, 2e-6f) << i;
}

TEST_F(DynamicsRun, TrimTakesBackAThirdOfTheDriveAtFullComp)
{
    const auto in = sine(4800, 0.001f); // far below the knee
    run(dynParams(12.0f, -1.0f), in, in);
    // 12 dB of drive less 4.08 dB of trim leaves 7.92 dB, a factor of about 2.49.
    const float net = std::pow(10.0f, 12.0f * (1.0f - 0.34f) / 20.0f);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(l[i], in[i] * net, 1e-7f);
}

TEST_F(DynamicsRun, FiltersLeaveThePathAndResumeFromTheirState)
{
    // Out of the path at 21 Hz and 19900 Hz: bit-exact bypass.
    const auto block = sine(2400, 0.05f, 0.003f); // ~23 Hz, well inside a 200 Hz high-pass
    run(dynParams(0.0f, -1.0f, 21.0f, 19900.0f), block, block);
    for (size_t i = 0; i < block.size(); ++i)
        ASSERT_EQ(l[i], block[i]);

    // In the path: a 200 Hz high-pass removes most of it, a 1 kHz low-pass keeps it.
    for (auto [hp, lp, keepsMost] : {std::tuple{200.0f, 19900.0f, false}, std::tuple{21.0f, 1000.0f, true}})
    {
        SetUp();
        run(dynParams(0.0f, -1.0f, hp, lp), block, block);
        float peak = 0.0f;
        // Skips the first 25 ms, where the filter is still settling; the sine's negative peak near
        // sample 1571 lies in the part that is measured.
        for (size_t i = 1200; i < l.size(); ++i)
            peak = std::fmax(peak, std::fabs(l[i]));
        EXPECT_EQ(peak > 0.04f, keepsMost) << hp << " " << lp;
    }

    // A filter taken out and put back continues from the state it had.
    ob::Dynamics reference;
    reference.prepare(kRate);
    SetUp();
    auto a = sine(1000, 0.05f, 0.2f), b = sine(1000, 0.05f, 0.31f), c = sine(1000, 0.05f, 0.17f);
    auto ra = a, rc = c;
    const auto on = dynParams(0.0f, -1.0f, 300.0f, 5000.0f);
    const auto off = dynParams(0.0f, -1.0f, 21.0f, 19900.0f);
    reference.process(ra.data(), ra.data(), 1000, on); // same data both sides keeps it simple
    reference.process(rc.data(), rc.data(), 1000, on);
    auto ta = a;
    d.process(ta.data(), ta.data(), 1000, on);
    // The filters are out for this block only. Its different tone would show up in the next block
    // if it reached their state.
    d.process(b.data(), b.data(), 1000, off);
    d.process(c.data(), c.data(), 1000, on);
    for (size_t i = 0; i < c.size(); ++i)
        ASSERT_EQ(c[i], rc[i]) << i;
}

TEST_F(DynamicsRun, EmptyBlockReturnsZeroButTakesNewFrequencies)
{
    EXPECT_EQ(d.process(nullptr, nullptr, 0, dynParams(24.0f, -1.0f, 500.0f, 3000.0f)), 0.0f);
    EXPECT_EQ(d.highPassHz(), 500.0f);
    EXPECT_EQ(d.lowPassHz(), 3000.0f);
    ob::Biquad ref;
    ref.setLowPass(3000.0, kRate);
    // Comparing coefficients proves the filter itself was retuned, not just the reported
    // frequency.
    EXPECT_EQ(d.lowPassSection(1).b0, ref.b0);
    EXPECT_EQ(d.lowPassSection(1).a2, ref.a2);
}

TEST_F(DynamicsRun, ExtremeSettingsStayFinite)
{
    for (float character : {-1.0f, -0.3f, 0.0f, 1.0f})
    {
        SetUp();
        std::vector<float> loud(8000);
        for (size_t i = 0; i < loud.size(); ++i)
            loud[i] = (i / 7) % 2 ? 4.0f : -4.0f; // +12 dBFS square
        const float over = run(dynParams(24.0f, character, 1000.0f, 1000.0f), loud, loud);
        EXPECT_TRUE(std::isfinite(over));
        for (size_t i = 0; i < l.size(); ++i)
            ASSERT_TRUE(std::isfinite(l[i]) && std::fabs(l[i]) < 20.0f);
    }
}

} // namespace
