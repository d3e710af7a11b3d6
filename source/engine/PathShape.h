#pragma once

namespace ob
{

// A point in the horizontal plane around the listener:
// x -1 hard left ... +1 hard right, y -1 straight in front ... +1 straight behind.
struct PathPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

enum PathIndex : int { kPathSwing = 0, kPathGyrel = 1, kPathFigure8 = 2, kPathDrift = 3 };
enum ShapeIndex : int { kShapeSmooth = 0, kShapeTriangle = 1, kShapeRamp = 2, kShapeSquare = 3 };

// Pure and real-time safe. One whole cycle of `phase` is one trip along the path; only the
// fractional part matters and negative phases wrap by floor. Unknown paths behave like SWING
// (so does DRIFT, whose real motion is the random walk in Motion); unknown shapes like SMOOTH.
// The shape is evaluated in double and rounded to float; SWING's y is formed in float from x.
[[nodiscard]] PathPoint pathShape(int path, int shape, double phase) noexcept;

// The travel shape alone: p in [0, 1) mapped to -1 ... +1.
[[nodiscard]] float shapeValue(int shape, double p) noexcept;

} // namespace ob
