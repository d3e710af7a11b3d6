#include "engine/PathShape.h"

#include <cmath>

namespace ob
{

float detail::squareNormaliser() noexcept
{
    // Makes the soft square reach exactly +-1 at its peaks.
    static const float g = 1.0f / static_cast<float>(std::tanh(5.0));
    return g;
}

float shapeValue(Shape shape, double p) noexcept { return detail::shapeValueInline(shape, p); }

PathPoint pathShape(Path path, Shape shape, double phase) noexcept
{
    return detail::pathShapeInline(path, shape, phase);
}

} // namespace ob
