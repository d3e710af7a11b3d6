#include "engine/PathShape.h"

#include <cmath>

namespace ob
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

double frac(double v) noexcept { return v - std::floor(v); }

float squareNormaliser() noexcept
{
    // Makes the soft square reach exactly +-1 at its peaks.
    static const float g = 1.0f / static_cast<float>(std::tanh(5.0));
    return g;
}
} // namespace

float shapeValue(int shape, double p) noexcept
{
    switch (shape)
    {
        case kShapeTriangle:
            if (p < 0.25)
                return static_cast<float>(4.0 * p);
            if (p < 0.75)
                return static_cast<float>(2.0 - 4.0 * p);
            return static_cast<float>(4.0 * p - 4.0);

        case kShapeRamp:
        {
            // Quarter-cycle offset so the ramp crosses the centre where the other shapes do.
            const double u = frac(p + 0.25);
            if (u < 0.92)
                return static_cast<float>(2.0 * u / 0.92 - 1.0);
            return static_cast<float>(1.0 - 2.0 * (0.5 - 0.5 * std::cos(kPi * (u - 0.92) / 0.08)));
        }

        case kShapeSquare:
            return static_cast<float>(std::tanh(5.0 * std::sin(kTwoPi * p))) * squareNormaliser();

        default:
            return static_cast<float>(std::sin(kTwoPi * p));
    }
}

PathPoint pathShape(int path, int shape, double phase) noexcept
{
    const double t = frac(phase);
    const float x = shapeValue(shape, t);
    switch (path)
    {
        case kPathGyrel: return { x, -shapeValue(shape, frac(phase + 0.25)) };
        case kPathFigure8: return { x, -shapeValue(shape, frac(2.0 * phase)) };
        default: return { x, -0.5f * (1.0f - x * x) };
    }
}

} // namespace ob
