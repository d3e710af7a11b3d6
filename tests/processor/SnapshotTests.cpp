/*
 * Checks how currentParams turns stored parameter values and a tempo into the numbers the engine
 * works with: cycles per second, linear gains, fractions and enum values. A test writes parameters
 * through the fixture, takes a snapshot and compares its fields; no audio is played. Each test
 * gets a fresh processor, so what it doesn't set is at its default.
 */
#include "processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct Snapshot : ::testing::Test
{
    GyrelProcessor p;

    // Writes straight to the stored value, past the parameter's range and step, so a test can feed
    // currentParams values a host could not set. The id must exist, because the returned pointer
    // is used unchecked.
    void setRaw(const juce::String& id, float v) { p.apvts.getRawParameterValue(id)->store(v); }
    void setPlain(const juce::String& id, float v) { proctest::setPlain(p, id, v); }
};
} // namespace

TEST_F(Snapshot, SyncRatesComeFromTempoAndDivision)
{
    struct Case
    {
        int div;
        double bpm;
        double rate;
    };
    // The rate is beats per second divided by the beats in one cycle. One bar at 120 is 2 / 4 =
    // 0.5, an eighth triplet is 2 / (1/3) = 6, and a sixteenth at 90 is 1.5 / 0.25 = 6. Index 11
    // spans 32 beats and index 4 two thirds of a beat.
    const Case cases[] = {
        {8, 120.0, 0.5}, // 1 bar at 120
        {1, 120.0, 6.0}, // 1/8T
        {5, 120.0, 2.0}, // 1/4: also the no-tempo default
        {0, 90.0, 6.0},  // 1/16 at 90
        {11, 128.0, 128.0 / 60.0 / 32.0},
        {4, 100.0, 100.0 / 60.0 / (2.0 / 3.0)},
    };
    for (const auto& c : cases)
    {
        setPlain("p1_div", (float) c.div);
        setPlain("p2_div", (float) c.div);
        const auto P = p.currentParams(c.bpm);
        EXPECT_DOUBLE_EQ(P.panner[0].rate, c.rate) << "div " << c.div;
        EXPECT_DOUBLE_EQ(P.panner[1].rate, c.rate) << "div " << c.div;
    }

    // Sync ignores "rate"; the other modes ignore "div" and the tempo.
    setPlain("p1_rate", 3.0f);
    // A quarter note at 120 gives 2.0, which can't be confused with the 3.0 in "rate". Below, the
    // same division at 60 would give 1.0, so a result of 3.0 shows that neither tempo nor division
    // was used.
    setPlain("p1_div", 5.0f);
    EXPECT_DOUBLE_EQ(p.currentParams(120.0).panner[0].rate, 2.0);
    for (int mode = 1; mode <= 3; ++mode)
    {
        setPlain("p1_mode", (float) mode);
        EXPECT_DOUBLE_EQ(p.currentParams(60.0).panner[0].rate,
                         (double) p.apvts.getRawParameterValue("p1_rate")->load());
        // The plain value passes through the parameter's normalised form and may come back
        // slightly off 3.0, hence the tolerance here and the exact comparison with the stored
        // value above.
        EXPECT_NEAR(p.currentParams(60.0).panner[0].rate, 3.0, 1e-3);
    }
}

TEST_F(Snapshot, DefaultsInEngineUnits)
{
    const auto P = p.currentParams(120.0);
    const auto& a = P.panner[0];
    const auto& b = P.panner[1];
    EXPECT_EQ(a.mode, ob::Mode::sync);
    EXPECT_EQ(a.path, ob::Path::swing);
    EXPECT_EQ(b.path, ob::Path::gyrel);
    EXPECT_FLOAT_EQ(a.width, 0.8f);
    EXPECT_FLOAT_EQ(b.width, 0.6f);
    EXPECT_FLOAT_EQ(a.depth, 0.6f);
    EXPECT_FLOAT_EQ(a.mod_delay, 2.0f);
    EXPECT_FLOAT_EQ(a.sens, 0.5f);
    EXPECT_FLOAT_EQ(a.trig_hp, 120.0f);
    EXPECT_DOUBLE_EQ(b.rate, 0.25); // 2 bars at 120
    EXPECT_FALSE(P.link);
    EXPECT_EQ(P.dyn_place, ob::DynPlace::off);
    EXPECT_FLOAT_EQ(P.drive, 6.0f);
    EXPECT_FLOAT_EQ(P.character, -0.4f);
    EXPECT_FLOAT_EQ(P.input, 1.0f);
    EXPECT_FLOAT_EQ(P.level_p1, 1.0f);
    // Compared exactly, since a level that is off must be a true zero and not just a very small
    // gain.
    EXPECT_EQ(P.level_p2, 0.0f);
    EXPECT_EQ(P.level_direct, 0.0f);
    EXPECT_FLOAT_EQ(P.mix, 1.0f);
}

TEST_F(Snapshot, ConversionsOfTheFloatParameters)
{
    setPlain("p2_offset", 90.0f);
    setPlain("p2_center", -35.0f);
    setPlain("p2_front_back", 100.0f);
    setPlain("p2_distance", 50.0f);
    setPlain("p2_predelay", 20.0f);
    setPlain("p2_reverse", 1.0f);
    setPlain("link", 1.0f);
    setPlain("dyn_lp", 8000.0f);
    const auto P = p.currentParams(120.0);
    // 90 becomes 0.25, a quarter of 360, while center, front_back and distance are divided by 100.
    // The predelay and dyn_lp pass through unchanged.
    EXPECT_FLOAT_EQ(P.panner[1].offset, 0.25f);
    EXPECT_FLOAT_EQ(P.panner[1].center, -0.35f);
    EXPECT_FLOAT_EQ(P.panner[1].front_back, 1.0f);
    EXPECT_FLOAT_EQ(P.panner[1].distance, 0.5f);
    EXPECT_FLOAT_EQ(P.panner[1].predelay, 20.0f);
    EXPECT_TRUE(P.panner[1].reverse);
    // Link is on, yet Panner 1 keeps its own setting: the snapshot carries link as a flag and does
    // not copy reverse across.
    EXPECT_FALSE(P.panner[0].reverse);
    EXPECT_TRUE(P.link);
    EXPECT_FLOAT_EQ(P.dyn_lp, 8000.0f);
}

TEST_F(Snapshot, LevelsHaveAnExactOffPoint)
{
    struct Case
    {
        float db;
        float gain; // < 0: only "non-zero and close to -gain"
    };
    // -59.95 dB still counts as off, while -59.94 dB gives its ordinary gain, 10^(-59.94 / 20) =
    // 0.0010069. The gain therefore steps from zero to about 0.001 and does not fade down to it.
    const Case cases[] = {
        {-60.0f, 0.0f},         {-59.95f, 0.0f}, {-59.94f, -0.0010069f},
        {-59.9f, -0.00101158f}, {0.0f, 1.0f},    {6.0f, -1.9952623f},
    };
    for (const auto& c : cases)
    {
        // Written raw so that the parameter's step can't move a value across the threshold.
        setRaw("level_p2", c.db);
        const float g = p.currentParams(120.0).level_p2;
        if (c.gain >= 0.0f)
            EXPECT_EQ(g, c.gain) << c.db;
        else
            EXPECT_NEAR(g, -c.gain, 1e-6) << c.db;
    }
    // The input has no off point.
    setPlain("input", -24.0f);
    EXPECT_NEAR(p.currentParams(120.0).input, 0.0630957f, 1e-6);
    setPlain("input", 12.0f);
    EXPECT_NEAR(p.currentParams(120.0).input, 3.981072f, 1e-5);
}

TEST_F(Snapshot, ChoicesAreTruncatedAndLimited)
{
    struct Case
    {
        float raw;
        int mode;    // limited to 0 … 3
        int trigger; // limited to 0 … 4
    };
    // Truncation comes before limiting: 3.9 gives trigger 3, where rounding would give 4. 4.99
    // becomes 4, which trigger accepts and mode limits to 3.
    const Case cases[] = {{3.9f, 3, 3}, {-2.0f, 0, 0}, {7.0f, 3, 4}, {4.99f, 3, 4}, {0.99f, 0, 0}};
    for (const auto& c : cases)
    {
        setRaw("p1_mode", c.raw);
        setRaw("p1_trigger", c.raw);
        setRaw("dyn_place", c.raw);
        const auto P = p.currentParams(120.0);
        EXPECT_EQ(static_cast<int>(P.panner[0].mode), c.mode) << c.raw;
        EXPECT_EQ(static_cast<int>(P.panner[0].trigger), c.trigger) << c.raw;
        EXPECT_EQ(static_cast<int>(P.dyn_place), c.mode) << c.raw;
    }
    // A division index past the table uses its last entry.
    setRaw("p1_mode", 0.0f);
    // Mode 0 is Sync, the one that reads the division. Index 40 lands on the 32-beat entry, so 120
    // BPM gives 2 / 32 = 0.0625 cycles per second.
    setRaw("p1_div", 40.0f);
    EXPECT_DOUBLE_EQ(p.currentParams(120.0).panner[0].rate, 2.0 / 32.0);
}
