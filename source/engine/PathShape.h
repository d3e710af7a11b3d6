#pragma once

#include "engine/FastMath.h"
#include "engine/Params.h"

#include <cmath>

namespace ob
{

// A point in the horizontal plane around the listener:
// x -1 hard left ... +1 hard right, y -1 straight in front ... +1 straight behind.
struct PathPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

// Pure and real-time safe. One whole cycle of `phase` is one trip along the path; only the
// fractional part matters and negative phases wrap by floor. Unknown paths behave like SWING
// (so does DRIFT, whose real motion is the random walk in Motion); unknown shapes like SMOOTH.
// SMOOTH takes the fast sine (within 2.5e-7); the other shapes are evaluated in double and
// rounded to float. SWING's y is formed in float from x.
[[nodiscard]] PathPoint pathShape(Path path, Shape shape, double phase) noexcept;

// The travel shape alone: p in [0, 1) mapped to -1 ... +1.
[[nodiscard]] float shapeValue(Shape shape, double p) noexcept;

namespace detail
{
float squareNormaliser() noexcept;

// floor() without a library call on targets lacking a rounding instruction; bit-identical,
// including the sign of zero (integral values come back unchanged).
inline double floorExact(double v) noexcept
{
    if (!(std::fabs(v) < 4503599627370496.0)) // 2^52 and beyond (and NaN) are already integral
        return v;
    const auto t = static_cast<double>(static_cast<long long>(v));
    if (t == v)
        return v;
    return t > v ? t - 1.0 : t;
}

// TRI for p in [0, 1): up from 0 to 1, down to -1, back to 0, at one slope.
inline float triangle(double p) noexcept
{
    const double rise = 4.0 * p, fall = 2.0 - 4.0 * p, back = 4.0 * p - 4.0;
    return static_cast<float>(p < 0.25 ? rise : (p < 0.75 ? fall : back));
}

// SWING's front-back coordinate from its left-right one: an arc through the front.
inline float swingDepth(float x) noexcept { return -0.5f * (1.0f - x * x); }

// Inline body of shapeValue/pathShape, so the motion generator's per-sample call can be
// inlined; the out-of-line functions give exactly the same results.
inline float shapeValueInline(Shape shape, double p) noexcept
{
    constexpr double twoPi = 6.283185307179586;
    constexpr double pi = 3.141592653589793;
    switch (shape)
    {
        case Shape::triangle:
            return triangle(p);

        case Shape::ramp:
        {
            // Quarter-cycle offset so the ramp crosses the centre where the other shapes do.
            const double u = p + 0.25 - floorExact(p + 0.25);
            if (u < 0.92)
                return static_cast<float>(2.0 * u / 0.92 - 1.0);
            return static_cast<float>(1.0 - 2.0 * (0.5 - 0.5 * std::cos(pi * (u - 0.92) / 0.08)));
        }

        case Shape::square:
            return static_cast<float>(std::tanh(5.0 * std::sin(twoPi * p))) * squareNormaliser();

        case Shape::smooth:
        default:
            return fastmath::sinTurn(p); // within 2.5e-7 of sin(2 pi p)
    }
}

inline PathPoint pathShapeInline(Path path, Shape shape, double phase) noexcept
{
    const double t = phase - floorExact(phase);
    const float x = shapeValueInline(shape, t);
    switch (path)
    {
        case Path::gyrel:
            return {x, -shapeValueInline(shape, (phase + 0.25) - floorExact(phase + 0.25))};
        case Path::figure8:
            return {x, -shapeValueInline(shape, 2.0 * phase - floorExact(2.0 * phase))};
        case Path::swing:
        case Path::drift:
        default:
            return {x, swingDepth(x)};
    }
}
} // namespace detail

} // namespace ob
