/*
 * Checks the mapping from a path, a shape and a phase to a point (x, y), one call at a time and
 * with no state carried between calls. Listed points pin down exact positions, then sweeps over
 * the phase check slopes, fallbacks and ranges that a table can't cover. The last test compares
 * the floor replacement with std::floor, including the sign of zero. Expected values come from
 * closed formulas, or from a second call whose result must be identical.
 */
#include "engine/PathShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

struct ShapeCase
{
    ob::Path path;
    ob::Shape shape;
    double phase;
    float x, y;
};

// About 17 float steps at 1.0, so it allows for rounding but not for a visibly wrong peak.
constexpr float kTol = 2e-6f;

TEST(PathShape, ListedPoints)
{
    // Whole cycles must drop out for negative phases too: -3.75 is 0.25 after adding 4, hence the
    // same point. On GYREL, y is the shape read a quarter cycle earlier: TRI at 0.1 gives x = 4 *
    // 0.1 = 0.4 and y = 4 * (0.1 - 0.25) = -0.6.
    const ShapeCase cases[] = {
        // SWING arcs through the front.
        {ob::Path::swing, ob::Shape::smooth, 0.0, 0.0f, -0.5f},
        {ob::Path::swing, ob::Shape::smooth, 0.25, 1.0f, 0.0f},
        {ob::Path::swing, ob::Shape::smooth, 0.75, -1.0f, 0.0f},
        {ob::Path::swing, ob::Shape::smooth, 1.25, 1.0f, 0.0f},
        {ob::Path::swing, ob::Shape::smooth, -0.25, -1.0f, 0.0f},
        {ob::Path::swing, ob::Shape::smooth, -3.75, 1.0f, 0.0f},
        // GYREL with SMOOTH is the unit circle, starting in front.
        {ob::Path::gyrel, ob::Shape::smooth, 0.0, 0.0f, -1.0f},
        {ob::Path::gyrel, ob::Shape::smooth, 0.25, 1.0f, 0.0f},
        {ob::Path::gyrel, ob::Shape::smooth, 0.5, 0.0f, 1.0f},
        {ob::Path::gyrel, ob::Shape::smooth, 0.75, -1.0f, 0.0f},
        {ob::Path::gyrel, ob::Shape::smooth, -0.25, -1.0f, 0.0f},
        // FIG 8: front-back at twice the rate.
        {ob::Path::figure8, ob::Shape::smooth, 0.125, 0.70710678f, -1.0f},
        {ob::Path::figure8, ob::Shape::smooth, 0.375, 0.70710678f, 1.0f},
        {ob::Path::figure8, ob::Shape::smooth, -0.125, -0.70710678f, 1.0f},
        // TRI
        {ob::Path::gyrel, ob::Shape::triangle, 0.0, 0.0f, -1.0f},
        {ob::Path::gyrel, ob::Shape::triangle, 0.25, 1.0f, 0.0f},
        {ob::Path::gyrel, ob::Shape::triangle, 0.5, 0.0f, 1.0f},
        {ob::Path::gyrel, ob::Shape::triangle, 0.1, 0.4f, -0.6f},
        {ob::Path::gyrel, ob::Shape::triangle, -0.1, -0.4f, -0.6f},
        // RAMP: starts at 2 * 0.25 / 0.92 - 1 because of its quarter-cycle offset.
        {ob::Path::swing, ob::Shape::ramp, 0.0, 2.0f * 0.25f / 0.92f - 1.0f,
         -0.5f * (1.0f - 0.45652174f * 0.45652174f)},
        {ob::Path::swing, ob::Shape::ramp, 0.75, -1.0f, 0.0f},
        {ob::Path::swing, ob::Shape::ramp, 0.67, 1.0f, 0.0f},
        {ob::Path::swing, ob::Shape::ramp, 0.71, 0.0f, -0.5f}, // middle of the half-cosine fall
        // SQUARE reaches exactly +-1.
        {ob::Path::gyrel, ob::Shape::square, 0.25, 1.0f, 0.0f},
        {ob::Path::gyrel, ob::Shape::square, 0.75, -1.0f, 0.0f},
        {ob::Path::gyrel, ob::Shape::square, 0.0, 0.0f, -1.0f},
    };
    for (const auto& c : cases)
    {
        const auto pt = ob::pathShape(c.path, c.shape, c.phase);
        EXPECT_NEAR(pt.x, c.x, 1e-5f) << "path " << static_cast<int>(c.path) << " shape " << static_cast<int>(c.shape)
                                      << " phase " << c.phase;
        EXPECT_NEAR(pt.y, c.y, 1e-5f) << "path " << static_cast<int>(c.path) << " shape " << static_cast<int>(c.shape)
                                      << " phase " << c.phase;
    }
}

TEST(PathShape, SquareNormaliserHitsOneToFloatRounding)
{
    EXPECT_NEAR(ob::pathShape(ob::Path::swing, ob::Shape::square, 0.25).x, 1.0f, kTol);
    // Steep but smooth edge: well past half-way 2 % of a cycle after the crossing.
    EXPECT_GT(ob::pathShape(ob::Path::swing, ob::Shape::square, 0.02).x, 0.5f);
}

TEST(PathShape, TriangleHasOneSlopeAndRampRisesLinearly)
{
    // A power of two keeps each phase exact and puts the corners at 16/64 and 48/64 on step
    // boundaries. A step across a corner would partly cancel itself and measure less than 4/64 =
    // 0.0625.
    const double dp = 1.0 / 64.0;
    for (int k = 0; k < 64; ++k)
    {
        const double p = k * dp;
        const float a = ob::pathShape(ob::Path::swing, ob::Shape::triangle, p).x;
        const float b = ob::pathShape(ob::Path::swing, ob::Shape::triangle, p + dp).x;
        EXPECT_NEAR(std::fabs(b - a), 4.0 * dp, 1e-6) << p;
    }
    // RAMP from phase 0.75 (-1) up to 0.67 of the next cycle (+1), a straight line.
    for (int k = 0; k <= 90; ++k)
    {
        // Stops at 0.90, before the rise ends at 0.92. From u = 0.25 on the phase is 1 or more, so
        // the line must also continue unbroken across the wrap.
        const double u = k * 0.01;
        EXPECT_NEAR(ob::pathShape(ob::Path::swing, ob::Shape::ramp, 0.75 + u).x, 2.0 * u / 0.92 - 1.0, 2e-6) << u;
    }
    // ... then falls back monotonically.
    float prev = 2.0f;
    // Nine points from 0.67 to 0.75. The initial 2.0 lies above the range, so the first comparison
    // passes, and prev ends as the value at 0.75, the bottom of the fall.
    for (int k = 0; k <= 8; ++k)
    {
        const float v = ob::pathShape(ob::Path::swing, ob::Shape::ramp, 0.67 + k * 0.01).x;
        EXPECT_LT(v, prev);
        prev = v;
    }
    EXPECT_NEAR(prev, -1.0f, kTol);
}

TEST(PathShape, DriftAndUnknownIndicesFallBack)
{
    // The comparisons are exact because a fallback has to give the very same result, not a close
    // one. The step of 0.0371 lands on many uneven phases, negative ones included.
    for (const auto shape : {ob::Shape::smooth, ob::Shape::triangle, ob::Shape::ramp, ob::Shape::square})
        for (double phase = -2.0; phase < 2.0; phase += 0.0371)
        {
            const auto swing = ob::pathShape(ob::Path::swing, shape, phase);
            const auto drift = ob::pathShape(ob::Path::drift, shape, phase);
            const auto unknownPath = ob::pathShape(static_cast<ob::Path>(17), shape, phase);
            EXPECT_EQ(drift.x, swing.x);
            EXPECT_EQ(drift.y, swing.y);
            EXPECT_EQ(unknownPath.x, swing.x);
            EXPECT_EQ(unknownPath.y, swing.y);

            // GYREL takes y from the shape as well, whereas SWING derives y from x, so here both
            // coordinates test the shape fallback.
            const auto smooth = ob::pathShape(ob::Path::gyrel, ob::Shape::smooth, phase);
            const auto unknownShape = ob::pathShape(ob::Path::gyrel, static_cast<ob::Shape>(-3), phase);
            EXPECT_EQ(unknownShape.x, smooth.x);
            EXPECT_EQ(unknownShape.y, smooth.y);
        }
}

TEST(PathShape, SwingDepthFollowsXAndEveryPointIsInRange)
{
    for (int path = 0; path < 4; ++path)
        for (int shape = 0; shape < 4; ++shape)
            for (double phase = -5.0; phase < 5.0; phase += 0.01)
            {
                // ASSERT ends the test at the first bad point, which avoids thousands of repeated
                // messages from the sweep.
                const auto pt = ob::pathShape(static_cast<ob::Path>(path), static_cast<ob::Shape>(shape), phase);
                ASSERT_LE(std::fabs(pt.x), 1.0f + kTol);
                ASSERT_LE(std::fabs(pt.y), 1.0f + kTol);
                if (path == static_cast<int>(ob::Path::swing))
                {
                    // Exact equality ties y to the returned float x: 0 at x = 1 or -1, and -0.5 at
                    // x = 0. A rearranged formula that rounds differently would fail here.
                    ASSERT_EQ(pt.y, -0.5f * (1.0f - pt.x * pt.x));
                }
            }
}

} // namespace

namespace
{
TEST(PathShape, FloorReplacementMatchesStdFloorBitForBit)
{
    // Picks the edges of floor: both zeros, tiny values of either sign (-1e-300 gives -1), and
    // neighbours of whole numbers. 4503599627370495.5 is the largest double with a fractional
    // part; from 2^52 on each double is already whole, and 1e300 doesn't fit a 64-bit integer.
    const double values[] = {0.0,
                             -0.0,
                             0.5,
                             -0.5,
                             1.0,
                             -1.0,
                             -1e-300,
                             1e-300,
                             2.9999999999999996,
                             -2.0000000000000004,
                             1e6 + 0.25,
                             -1e6 - 0.75,
                             4503599627370495.5,
                             -4503599627370495.5,
                             4503599627370496.0,
                             1e300,
                             -1e300};
    for (double v : values)
    {
        const double want = std::floor(v);
        const double got = ob::detail::floorExact(v);
        EXPECT_EQ(want, got) << v;
        // 0.0 and -0.0 compare equal, so only the sign bit shows whether floor(-0.0) stayed -0.0.
        EXPECT_EQ(std::signbit(want), std::signbit(got)) << v;
    }
    // Kept out of the table because NaN is unequal even to itself, so EXPECT_EQ would fail on a
    // correct result.
    EXPECT_TRUE(std::isnan(ob::detail::floorExact(std::nan(""))));
}
} // namespace
