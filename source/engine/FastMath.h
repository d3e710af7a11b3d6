#pragma once

// Branch-free sines that vectorise, accurate to about one double ulp, so that rounded to float
// they give the library's result except in rare last-bit ties. Positions feed the delay lines,
// where a last-bit change of a position would be audible as a tiny time shift, so a cheaper
// but looser approximation is not an option there.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace ob::fastmath
{

// pi and 2*pi split into a double and its rounding residue.
constexpr double kPiHi = 3.141592653589793116;
constexpr double kPiLo = 1.2246467991473532e-16;
constexpr double kHalfPi = 1.5707963267948966;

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
// rare last-bit ties (none for any float in the pan range 0.07 ... 1.5; every one was checked).
// From u = theta - pi/4, |u| <= pi/4: sin = (C + S) / sqrt 2 and cos = (C - S) / sqrt 2 with
// S(u) to u^15 and C(u) to u^16, shorter than two half-range sines. Branch-free; vectorises.
inline void sinCosQuarter(float theta, float& s, float& c) noexcept
{
    constexpr double kQuarterPi = 0.78539816339744828;
    constexpr double kQuarterPiLo = 3.061616997868383e-17;
    constexpr double kInvSqrt2 = 0.70710678118654757;
    const double u = (static_cast<double>(theta) - kQuarterPi) - kQuarterPiLo;
    const double z = u * u;
    double sp = -7.6471637318198164e-13;   // -1/15!
    sp = sp * z + 1.6059043836821613e-10;  // 1/13!
    sp = sp * z - 2.5052108385441720e-08;  // -1/11!
    sp = sp * z + 2.7557319223985893e-06;  // 1/9!
    sp = sp * z - 1.9841269841269841e-04;  // -1/7!
    sp = sp * z + 8.3333333333333332e-03;  // 1/5!
    sp = sp * z - 1.6666666666666666e-01;  // -1/3!
    const double sinU = u + u * z * sp;
    double cp = 4.7794773323873853e-14;    // 1/16!
    cp = cp * z - 1.1470745597729725e-11;  // -1/14!
    cp = cp * z + 2.0876756987868099e-09;  // 1/12!
    cp = cp * z - 2.7557319223985888e-07;  // -1/10!
    cp = cp * z + 2.4801587301587302e-05;  // 1/8!
    cp = cp * z - 1.3888888888888889e-03;  // -1/6!
    cp = cp * z + 4.1666666666666664e-02;  // 1/4!
    cp = cp * z - 0.5;
    const double cosU = 1.0 + z * cp;
    s = static_cast<float>((cosU + sinU) * kInvSqrt2);
    c = static_cast<float>((cosU - sinU) * kInvSqrt2);
}

// e^y for |y| <= 700, relative error below 1e-14 while |y| < 40 (all the engine uses) and
// 5e-14 at 700: y = n ln2 + r with |r| <= ln2/2, Taylor series of e^r to r^11 and 2^n put
// straight into the exponent bits. No calls; vectorises.
inline double expDouble(double y) noexcept
{
    constexpr double magic = 6755399441055744.0; // 1.5 * 2^52: rounds to an integer
    const double shifted = y * 1.4426950408889634 + magic;
    const double n = shifted - magic;
    const double r = y - n * 0.6931471805599453;
    double p = 2.505210838544172e-08;   // 1/11!
    p = p * r + 2.755731922398589e-07;  // 1/10!
    p = p * r + 2.7557319223985893e-06; // 1/9!
    p = p * r + 2.48015873015873e-05;   // 1/8!
    p = p * r + 1.984126984126984e-04;  // 1/7!
    p = p * r + 1.388888888888889e-03;  // 1/6!
    p = p * r + 8.333333333333333e-03;  // 1/5!
    p = p * r + 4.1666666666666664e-02; // 1/4!
    p = p * r + 1.6666666666666666e-01; // 1/3!
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    int64_t bits, magicBits;
    std::memcpy(&bits, &shifted, sizeof bits);
    std::memcpy(&magicBits, &magic, sizeof magicBits);
    const int64_t scaleBits = (bits - magicBits + 1023) << 52;
    double scale;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    return p * scale;
}

// ln of a positive normal float in double, good to about 1e-16: v = 2^e * m with m in
// [sqrt(1/2), sqrt(2)), and ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.1716, from its
// series to s^17. Branch-free; vectorises.
inline double lnPositive(float v) noexcept
{
    int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int32_t e = (bits - 0x3f3504f3) >> 23; // exponent that puts m at or above sqrt(1/2)
    const int32_t mBits = bits - static_cast<int32_t>(static_cast<uint32_t>(e) << 23);
    float m;
    std::memcpy(&m, &mBits, sizeof m);
    const auto md = static_cast<double>(m);
    const double s = (md - 1.0) / (md + 1.0);
    const double z = s * s;
    double p = 1.0 / 17.0;
    p = p * z + 1.0 / 15.0;
    p = p * z + 1.0 / 13.0;
    p = p * z + 1.0 / 11.0;
    p = p * z + 1.0 / 9.0;
    p = p * z + 1.0 / 7.0;
    p = p * z + 1.0 / 5.0;
    p = p * z + 1.0 / 3.0;
    return static_cast<double>(e) * 0.6931471805599453 + (2.0 * s + 2.0 * s * z * p);
}

// log10 of a positive normal float, within two ulps: k log10(2) + ln(m) / ln(10) in float with
// m in [1, 2) (in [1/2, 1) below 1) and ln(m) correctly rounded, the C library's usual split.
// So it agrees with log10f in nearly every case, which matters where a level's last bit is
// magnified (a compressor's gain takes it about fourfold). Branch-free; vectorises.
inline float log10Float(float v) noexcept
{
    int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int32_t k = (bits >> 23) - 127;
    const int32_t below = k < 0 ? 1 : 0;
    const int32_t mBits = (bits & 0x007fffff) | ((0x7f - below) << 23);
    float m;
    std::memcpy(&m, &mBits, sizeof m);
    const auto y = static_cast<float>(k + below);
    const auto lnM = static_cast<float>(lnPositive(m));
    const float z = y * 7.9034151668e-07f + 4.3429449201e-01f * lnM; // log10(2)'s residue, 1/ln(10)
    return z + y * 3.0102920532e-01f;                                  // log10(2)'s leading part
}

// tanh of a float, formed in double as 1 - 2 / (e^2|x| + 1): within a float ulp of the library,
// absolute error far below 1e-9. Beyond |x| = 20 the result is 1 to float precision.
inline float tanhFloat(float x) noexcept
{
    const double ax = std::fabs(static_cast<double>(x));
    const double a = ax < 20.0 ? ax : 20.0; // fmin's result, NaN included, in a form that vectorises
    const double t = 1.0 - 2.0 / (expDouble(2.0 * a) + 1.0);
    return static_cast<float>(x < 0.0f ? -t : t);
}

} // namespace ob::fastmath
