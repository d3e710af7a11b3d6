#include "engine/FastMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

// Relative error of a float result against the exact value, in float ulps of the result.
double ulps(float got, double exact)
{
    // An exact 0 has no exponent (ilogb gives INT_MIN, and the subtraction would overflow):
    // there the error counts in ulps of 1.
    const int exponent = exact == 0.0 ? 0 : std::ilogb(static_cast<float>(exact));
    const double ulp = std::ldexp(1.0, exponent - 23);
    return std::fabs(static_cast<double>(got) - exact) / ulp;
}

// Sweeps the positive floats in [lo, hi) with the given stride in the bit pattern, so each exponent
// and the mantissa boundaries (sqrt(1/2), powers of two) are all visited.
template <typename F>
double worstUlps(float lo, float hi, int stride, F check)
{
    double worst = 0.0;
    int32_t bits;
    std::memcpy(&bits, &lo, sizeof bits);
    for (float v = lo; v < hi; bits += stride, std::memcpy(&v, &bits, sizeof v))
        worst = std::max(worst, check(v));
    return worst;
}

TEST(FastMath, LogarithmsCloseFromTheEnvelopeFloorToFarAboveFullScale)
{
    const double worst = worstUlps(1e-9f, 1e4f, 1009, [](float v) {
        return ulps(ob::fastmath::log10Float(v), std::log10(static_cast<double>(v)));
    });
    EXPECT_LE(worst, 2.0); // float ulps, as the C library's log10f
    for (const float v : { 1.0f, 10.0f, 0.1f, 0.70710677f, 0.70710671f, 1.4142135f, 2.0f, 0.125f, 0.99999994f })
        EXPECT_LE(ulps(ob::fastmath::log10Float(v), std::log10(static_cast<double>(v))), 2.0) << v;
    EXPECT_EQ(ob::fastmath::log10Float(1.0f), 0.0f);
    EXPECT_EQ(ob::fastmath::log10Float(1000.0f), 3.0f);
    const double lnWorst = worstUlps(1e-9f, 1e4f, 1009, [](float v) {
        const double got = ob::fastmath::lnPositive(v), exact = std::log(static_cast<double>(v));
        return std::fabs(got - exact) / std::max(std::fabs(exact) * 0x1p-52, 0x1p-1074);
    });
    EXPECT_LE(lnWorst, 8.0); // double ulps: far below a float ulp
}

TEST(FastMath, TanhFloatWithinAnUlpAndSaturatesWithItsSign)
{
    const double worst = worstUlps(1e-6f, 30.0f, 1013, [](float v) {
        const float t = ob::fastmath::tanhFloat(v);
        EXPECT_EQ(ob::fastmath::tanhFloat(-v), -t);
        return ulps(t, std::tanh(static_cast<double>(v)));
    });
    EXPECT_LE(worst, 1.0);
    EXPECT_EQ(ob::fastmath::tanhFloat(1e6f), 1.0f);
    EXPECT_EQ(ob::fastmath::tanhFloat(-INFINITY), -1.0f);
}

TEST(FastMath, ExpDoubleAndQuarterSineCosine)
{
    for (const double y : { -700.0, -20.3, -1.0, -1e-9, 0.0, 0.3465, 1.0, 7.5, 200.0, 700.0 })
        EXPECT_NEAR(ob::fastmath::expDouble(y) / std::exp(y), 1.0, std::fabs(y) < 40.0 ? 1e-14 : 1e-13) << y;
    EXPECT_EQ(ob::fastmath::expDouble(0.0), 1.0);
    for (float theta = 0.0f; theta <= 1.5707964f; theta += 0.001f)
    {
        float s, c;
        ob::fastmath::sinCosQuarter(theta, s, c);
        ASSERT_LE(ulps(s, std::sin(static_cast<double>(theta))), 0.5001) << theta;
        ASSERT_LE(ulps(c, std::cos(static_cast<double>(theta))), 0.5001) << theta;
    }
}

TEST(FastMath, FullTurnSineMatchesTheLibraryRoundedToFloat)
{
    // Both sides of every fold point, and a fine sweep over the turn.
    for (const double x : { 0.0, 1e-300, 1.5707963267948963, 1.5707963267948966, 1.5707963267948968,
                            3.141592653589793, 4.712388980384689, 4.71238898038469, 6.283185307179585,
                            6.283185307179586 })
        EXPECT_NEAR(ob::fastmath::sinZeroToTwoPi(x), std::sin(x), 2e-16) << x;
    int mismatches = 0;
    for (int i = 0; i <= 200000; ++i)
    {
        const double x = 6.283185307179586 * i / 200000.0;
        const double got = ob::fastmath::sinZeroToTwoPi(x);
        ASSERT_NEAR(got, std::sin(x), 4e-16) << x;
        mismatches += static_cast<float>(got) != static_cast<float>(std::sin(x)) ? 1 : 0;
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
