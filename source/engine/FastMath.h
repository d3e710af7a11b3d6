#pragma once

// Branch-free sines that vectorise, accurate to about one double ulp, so that rounded to float
// they give the library's result except in rare last-bit ties. Positions feed the delay lines,
// where a last-bit change of a position would be audible as a tiny time shift, so a cheaper
// but looser approximation is not an option there.

namespace ob::fastmath
{

// pi and 2*pi split into a double and its rounding residue.
constexpr double kPiHi = 3.141592653589793116;
constexpr double kPiLo = 1.2246467991473532e-16;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kHalfPiLo = 6.123233995736766e-17;

// sin(y) for |y| <= pi/2 (a little beyond is fine): Taylor series to y^21, whose truncation
// error (below 2e-18) is far under the rounding of the evaluation.
inline double sinHalfRange(double y) noexcept
{
    const double z = y * y;
    double p = 1.9572941063391263e-20;           // 1/21!
    p = p * z - 8.2206352466243295e-18;          // -1/19!
    p = p * z + 2.8114572543455206e-15;          // 1/17!
    p = p * z - 7.6471637318198164e-13;          // -1/15!
    p = p * z + 1.6059043836821613e-10;          // 1/13!
    p = p * z - 2.5052108385441720e-08;          // -1/11!
    p = p * z + 2.7557319223985893e-06;          // 1/9!
    p = p * z - 1.9841269841269841e-04;          // -1/7!
    p = p * z + 8.3333333333333332e-03;          // 1/5!
    p = p * z - 1.6666666666666666e-01;          // -1/3!
    return y + y * z * p;
}

// sin(x) for 0 <= x <= 2*pi, folded onto [-pi/2, pi/2] as pi - x or x - 2*pi, each formed
// from pi's double and its residue so the fold is exact (Sterbenz) but for the last rounding.
inline double sinZeroToTwoPi(double x) noexcept
{
    const bool pastQuarter = x > kHalfPi;
    const bool pastThreeQuarters = x > 3.0 * kHalfPi;
    const double sign = pastQuarter && !pastThreeQuarters ? -1.0 : 1.0;
    const double hi = pastQuarter ? (pastThreeQuarters ? -2.0 * kPiHi : kPiHi) : 0.0;
    const double lo = pastQuarter ? (pastThreeQuarters ? -2.0 * kPiLo : kPiLo) : 0.0;
    return sinHalfRange((sign * x + hi) + lo);
}

// Sine and cosine of a float angle in [0, pi/2], each correctly rounded to float except in
// rare last-bit ties.
inline void sinCosQuarter(float theta, float& s, float& c) noexcept
{
    const auto t = static_cast<double>(theta);
    s = static_cast<float>(sinHalfRange(t));
    c = static_cast<float>(sinHalfRange((kHalfPi - t) + kHalfPiLo));
}

} // namespace ob::fastmath
