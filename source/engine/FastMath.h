#pragma once

// The engine's fast functions: plain float code without calls or branches that the compiler
// vectorises. Each states its largest error over its whole input range, and the engine's
// tests check every bound. None of them tries to match the C library bit for bit: a position
// one float step away moves the longest delay by well under a thousandth of a sample, far below
// the cubic interpolator's own error.
//
// Budget: every function stays within 2.5e-7 of the exact value (absolute; relative for exp,
// expm1 and tanh), about four float steps near 1. The whole engine's budget against the plain
// formulas (positions, reduction, output samples) is stated and checked in the reference test.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace ob::fastmath
{

// floor(v) for |v| < 2^51, exact: adding and removing 1.5 * 2^52 rounds v to an integer,
// and stepping down where that went up gives the floor.
inline double floorSmall(double v) noexcept
{
    constexpr double magic = 6755399441055744.0;
    const double r = (v + magic) - magic;
    return r > v ? r - 1.0 : r;
}

// Largest phase magnitude the phase functions below accept (2^50).
constexpr double kPhaseLimit = 1125899906842624.0;

// sin(pi x) for |x| <= 0.5: Taylor series to x^13, truncation under 7e-10.
// Max error 2.5e-7 (about four float steps near 1).
inline float sinPi(float x) noexcept
{
    const float z = x * x;
    float p = 0.00046630280576761234f;
    p = p * z - 0.007370430945714348f;
    p = p * z + 0.08214588661112819f;
    p = p * z - 0.5992645293207919f;
    p = p * z + 2.550164039877345f;
    p = p * z - 5.167712780049969f;
    p = p * z + 3.141592653589793f;
    return x * p;
}

// cos(pi x) for |x| <= 0.5: Taylor series to x^12, truncation under 7e-9. Max error 2.5e-7.
inline float cosPi(float x) noexcept
{
    const float z = x * x;
    float p = 0.001929574309403922f;
    p = p * z - 0.02580689139001405f;
    p = p * z + 0.23533063035889312f;
    p = p * z - 1.3352627688545893f;
    p = p * z + 4.058712126416768f;
    p = p * z - 4.934802200544679f;
    return p * z + 1.0f;
}

// sin(2 pi v) for |v| < kPhaseLimit. The phase is wrapped and folded in double, where every
// step is exact; only the folded argument (|a| <= 0.5) is rounded to float. Max error 2.5e-7.
// In two halves, so that a loop over many phases can run them as two passes: each pass's chain
// is then short enough for the core to overlap many samples. sinTurn(v) = -sinPi(turnFold(v)).
inline float turnFold(double v) noexcept
{
    const double t = v - floorSmall(v); // [0, 1)
    const double h = 2.0 * t - 1.0;     // sin(2 pi t) = -sin(pi h), h in [-1, 1)
    // sin(pi h) = sin(pi (+-1 - h)), with the sign of h: one comparison and one select.
    const double a = std::fabs(h) > 0.5 ? std::copysign(1.0, h) - h : h;
    return static_cast<float>(a);
}

inline float sinTurn(double v) noexcept { return -sinPi(turnFold(v)); }

// 0.5 - 0.5 cos(pi u) for u in [0, 1] (a smooth ease from 0 to 1): cos(pi u) = sin(pi (0.5 - u)),
// with 0.5 - u exact in double. Max error 1.5e-7.
inline float halfCosineEase(double u) noexcept { return 0.5f - 0.5f * sinPi(static_cast<float>(0.5 - u)); }

// cos(pi v) for v in [0, 1]: sin(pi (0.5 - v)) with 0.5 - v exact in double, rounded to float.
// Max error 3e-7.
inline float cosHalfTurn(double v) noexcept { return sinPi(static_cast<float>(0.5 - v)); }

// Largest |u| the pan gains below take: 0.9 pi/4 of a quarter turn each side, in half turns.
constexpr float kPanReach = 0.225f;

// sin(pi x) and cos(pi x) for |x| <= kPanReach: polynomials in x^2 fitted to that range
// (Chebyshev, cos held at 1 for x = 0), x^7 and x^6 deep where the series above needs x^9 and
// x^8; truncation under 2e-8 and 5e-8 with the float coefficients. Max error 2.5e-7.
inline float sinPiPan(float x) noexcept
{
    const float z = x * x;
    float p = -0.5909990086066383f;
    p = p * z + 2.549903018872011f;
    p = p * z - 5.167710139241873f;
    p = p * z + 3.141592649412547f;
    return x * p;
}

inline float cosPiPan(float x) noexcept
{
    const float z = x * x;
    float p = -1.317503531618206f;
    p = p * z + 4.058375576796279f;
    p = p * z - 4.934801254291494f;
    return p * z + 1.0f;
}

// Constant-power pan gains for a pan position a, with a margin of pi/40 at both ends:
// theta = (clamp(a, -1, 1) * 0.9 + 1) * pi/4, gL = sqrt2 cos(theta), gR = sqrt2 sin(theta).
// With u = theta/pi - 1/4 = kPanReach clamp(a, -1, 1): sqrt2 cos(theta) = cos(pi u) - sin(pi u)
// and sqrt2 sin(theta) = cos(pi u) + sin(pi u). Max error 2.5e-7 on each gain (gains up to 1.41).
inline void panGains(float a, float& gL, float& gR) noexcept
{
    const float u = kPanReach * (a < -1.0f ? -1.0f : (a > 1.0f ? 1.0f : a));
    const float s = sinPiPan(u), c = cosPiPan(u);
    gL = c - s;
    gR = c + s;
}

namespace detail
{
// e^x = 2^n (1 + q) for x in [-87, 88]: x = n ln2 + r with |r| <= ln2 / 2 (ln2 split so n ln2
// is exact), q = e^r - 1 from its series to r^7 (truncation under 2e-8 relative to q), 2^n put
// straight into the exponent bits. Keeping e^r - 1 apart keeps its relative accuracy near 0.
struct ExpParts
{
    float scale, q;
};

inline ExpParts expParts(float x) noexcept
{
    constexpr float magic = 12582912.0f; // 1.5 * 2^23: adding it rounds to an integer
    const float xc = x < -87.0f ? -87.0f : (x > 88.0f ? 88.0f : x);
    const float shifted = xc * 1.44269504f + magic;
    const float n = shifted - magic;
    const float r = (xc - n * 0.693359375f) + n * 2.12194440e-4f;
    float p = 1.98412698e-4f; // 1/7!
    p = p * r + 1.38888889e-3f;
    p = p * r + 8.33333333e-3f;
    p = p * r + 4.16666667e-2f;
    p = p * r + 1.66666667e-1f;
    p = p * r + 0.5f;
    int32_t nBits;
    std::memcpy(&nBits, &shifted, sizeof nBits);
    int32_t magicBits;
    std::memcpy(&magicBits, &magic, sizeof magicBits);
    const int32_t scaleBits = (nBits - magicBits + 127) * (1 << 23);
    ExpParts e;
    std::memcpy(&e.scale, &scaleBits, sizeof e.scale);
    e.q = r + r * r * p; // r exact, the rest small: q within about half a float step
    return e;
}
} // namespace detail

// e^x in float, relative error under 2.5e-7 over [-87, 88]; arguments beyond are taken as
// those ends (e^-87 is 1.6e-38, nearly the smallest normal float).
inline float expFloat(float x) noexcept
{
    const detail::ExpParts e = detail::expParts(x);
    return e.scale + e.scale * e.q;
}

// e^x - 1 in float, relative error under 2.5e-7 over [-87, 88] (so near 0 as well), with the
// same ends as expFloat. 2^n - 1 is exact for |n| <= 24 and within half a float step beyond.
inline float expm1Float(float x) noexcept
{
    const detail::ExpParts e = detail::expParts(x);
    return (e.scale - 1.0f) + e.scale * e.q;
}

// log10 of a positive normal float; absolute error under 1.5e-7 + 2^-23 |log10 v|. v = 2^e m
// with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.1716, to
// s^9 (truncation 7e-10); e log10(2) with log10(2) split so e times its leading part is exact.
inline float log10Float(float v) noexcept
{
    int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int32_t e = (bits - 0x3f3504f3) >> 23; // exponent that puts m at or above sqrt(1/2)
    const int32_t mBits = bits - e * (1 << 23);
    float m;
    std::memcpy(&m, &mBits, sizeof m);
    const float s = (m - 1.0f) / (m + 1.0f);
    const float z = s * s;
    float p = 1.0f / 9.0f;
    p = p * z + 1.0f / 7.0f;
    p = p * z + 1.0f / 5.0f;
    p = p * z + 1.0f / 3.0f;
    p = p * z + 1.0f;
    const float lnM = 2.0f * s * p;
    const auto ef = static_cast<float>(e);
    return ef * 0.30078125f + (ef * 2.48745664e-4f + lnM * 0.434294482f);
}

// tanh in float, relative error under 2.5e-7 everywhere (so absolute as well):
// tanh |x| = t / (t + 2) with t = e^2|x| - 1, |x| taken up to 10, beyond which it is 1 in float.
inline float tanhFloat(float x) noexcept
{
    const float ax = x < 0.0f ? -x : x;
    const float t = expm1Float(2.0f * (ax < 10.0f ? ax : 10.0f));
    const float th = t / (t + 2.0f);
    return x < 0.0f ? -th : th;
}

// tanh(5 sin(2 pi v)) (the soft square before its normalisation) for |v| < kPhaseLimit, from
// the fast sine and tanh. Max error 2.5e-7: where the slope 5 sech^2 is large the sine is near 0
// and its error is relative, and where the sine's error reaches 2.5e-7 the slope is 1e-3.
inline float softSquareTurn(double v) noexcept { return tanhFloat(5.0f * sinTurn(v)); }

} // namespace ob::fastmath
