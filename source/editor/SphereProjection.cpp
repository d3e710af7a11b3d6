#include "editor/SphereProjection.h"

#include "editor/SpherePicture.h"
#include "engine/Link.h"
#include "engine/PathShape.h"
#include "ui/Disc.h"

#include <cmath>

namespace sphere
{
namespace
{
constexpr float kTwoPi = juce::MathConstants<float>::twoPi;
constexpr int kDriftSegments = 96;
constexpr int kPathSteps = 200;

} // namespace

juce::Point<float> limitToSquare(juce::Point<float> q)
{
    return {juce::jlimit(-1.0f, 1.0f, q.x), juce::jlimit(-1.0f, 1.0f, q.y)};
}

juce::Rectangle<float> sphereArea(int width, int height)
{
    const float W = (float) juce::jmax(width - 20, 0);
    const float H = (float) juce::jmax(height - 20, 0);
    return {10.0f, 10.0f, 0.66f * W, H};
}

// A 620 x 320 view has a sphere area of 396 x 300, so the height decides: R = min(141, 174) = 141,
// with the centre at (208, 165.6).
Geometry geometryFor(int width, int height)
{
    const auto area = sphereArea(width, height);
    const float R = juce::jmin(0.47f * area.getHeight(), 0.44f * area.getWidth());
    return {{area.getCentreX(), area.getCentreY() + 0.04f * R}, R};
}

// Nearer points spread out and farther ones draw in: on the floor f is about 1.16 at z = -1 and
// 0.88 at z = 1.
juce::Point<float> project(const Geometry& g, float x, float y, float z)
{
    const float f = 1.0f / (1.0f + 0.16f * depthOf(y, z));
    return {g.centre.x + g.radius * f * x, g.centre.y - g.radius * f * (y * kCosTilt + z * kSinTilt)};
}

juce::Point<float> toScreen(const Geometry& g, juce::Point<float> plane)
{
    const auto q = ui::limitToDisc(plane);
    return project(g, q.x, 0.0f, q.y);
}

juce::Rectangle<float> planeBounds(const Geometry& g)
{
    // Plane points lie in the unit disc; the nearest rim comes closest, so the perspective widens
    // it most. A hit ring reaches 35 px from its marker (9 + 26 x (1 - 0.05), with its line).
    constexpr float nearest = 1.0f / (1.0f - 0.16f * kCosTilt);
    constexpr float room = 40.0f;
    const float halfW = g.radius * nearest + room, halfH = g.radius * kSinTilt * nearest + room;
    return {g.centre.x - halfW, g.centre.y - halfH, 2.0f * halfW, 2.0f * halfH};
}

juce::Point<float> toPlane(const Geometry& g, juce::Point<float> screen)
{
    return {(screen.x - g.centre.x) / g.radius, (g.centre.y - screen.y) / (kSinTilt * g.radius)};
}

juce::Point<float> fromPlane(const Geometry& g, juce::Point<float> plane)
{
    return {g.centre.x + plane.x * g.radius, g.centre.y - plane.y * kSinTilt * g.radius};
}

std::vector<juce::Point<float>> pathPreview(const Geometry& g, const PannerPicture& s)
{
    if (s.mode == ob::Mode::manual)
        return {};

    const ob::PathPoint pivot{s.center, s.frontBack};
    auto place = [&](juce::Point<float> q)
    {
        if (s.mirrored != 0)
        {
            // Mirrored after the limit to the square and before the limit to the disc in toScreen.
            const auto m = ob::linkMirror(pivot, {q.x, q.y});
            q = {m.x, m.y};
        }
        return toScreen(g, q);
    };

    std::vector<juce::Point<float>> points;
    if (s.path == ob::Path::drift)
    {
        points.reserve(kDriftSegments);
        for (int k = 0; k < kDriftSegments; ++k)
        {
            // Starts in front of the centre, at frontBack - depth for a = 0. The end point is not
            // repeated.
            const float a = kTwoPi * (float) k / (float) kDriftSegments;
            points.push_back(place({s.center + s.width * std::sin(a), s.frontBack - s.depth * std::cos(a)}));
        }
        return points;
    }

    // In A/B the panner only travels the half cycle between the two ends.
    const bool ab = s.trigger == ob::Trigger::ab;
    points.reserve(kPathSteps + 1);
    for (int k = 0; k <= kPathSteps; ++k)
    {
        // A/B runs t from -0.25 to 0.25, other triggers from 0 to 1. Reverse negates t, so A then
        // lies at offset + 0.25.
        double t = ab ? -0.25 + 0.5 * k / (double) kPathSteps : k / (double) kPathSteps;
        if (s.reverse != 0)
            t = -t;
        const auto shape = ob::pathShape(s.path, s.shape, (double) s.offset + t);
        points.push_back(place(limitToSquare({s.center + s.width * shape.x, s.frontBack + s.depth * shape.y})));
    }
    return points;
}
} // namespace sphere
