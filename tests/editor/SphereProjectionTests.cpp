// The sphere's projection on its own: where the sphere sits, the drag's flat mapping, positions
// drawn inside the unit disc, and the path previews' ends.
#include "editor/SpherePicture.h"
#include "editor/SphereProjection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const sphere::Geometry kGeometry = sphere::geometryFor(800, 356);

sphere::PannerPicture panner()
{
    sphere::PannerPicture p{};
    p.audible = 1;
    p.mode = ob::Mode::free;
    p.path = ob::Path::swing;
    p.shape = ob::Shape::smooth;
    p.trigger = ob::Trigger::ab;
    p.width = 1.0f;
    p.depth = 0.5f;
    return p;
}

bool near(juce::Point<float> a, juce::Point<float> b) { return a.getDistanceFrom(b) < 1.0e-3f; }
} // namespace

TEST(SphereProjection, TheSphereSitsInTheLeftOfTheView)
{
    // 800 x 356: the area is x 10 .. 524.8, y 10 .. 346; R = min(0.47 x 336, 0.44 x 514.8).
    const auto area = sphere::sphereArea(800, 356);
    EXPECT_EQ(area, juce::Rectangle<float>(10.0f, 10.0f, 0.66f * 780.0f, 336.0f));
    EXPECT_FLOAT_EQ(kGeometry.radius, 0.47f * 336.0f);
    EXPECT_FLOAT_EQ(kGeometry.centre.x, 10.0f + 0.33f * 780.0f);
    EXPECT_FLOAT_EQ(kGeometry.centre.y, 178.0f + 0.04f * kGeometry.radius);

    // A view too small for a margin has no sphere, and maps nothing to a finite plane point.
    const auto none = sphere::geometryFor(15, 8);
    EXPECT_TRUE(sphere::sphereArea(15, 8).isEmpty());
    EXPECT_EQ(none.radius, 0.0f);
    EXPECT_FALSE(std::isfinite(sphere::toPlane(none, {12.0f, 3.0f}).x));
}

TEST(SphereProjection, TheDragMappingRoundTripsOverTheDiscAndBeyond)
{
    for (const auto& g : {kGeometry, sphere::geometryFor(1600, 712), sphere::Geometry{}})
        for (float r : {0.0f, 0.3f, 0.99f, 1.0f, 1.7f})
            for (int k = 0; k < 16; ++k)
            {
                const float a = juce::MathConstants<float>::twoPi * (float) k / 16.0f;
                const juce::Point<float> plane{r * std::cos(a), r * std::sin(a)};
                const auto back = sphere::toPlane(g, sphere::fromPlane(g, plane));
                EXPECT_NEAR(back.x, plane.x, 1.0e-5f) << r << " @ " << a;
                EXPECT_NEAR(back.y, plane.y, 1.0e-5f) << r << " @ " << a;
            }

    // Flat: R to the right is x = 1, R x sin(tilt) above is p = 1 (the back), the centre (0, 0).
    const auto c = kGeometry.centre;
    const float R = kGeometry.radius;
    EXPECT_TRUE(near(sphere::toPlane(kGeometry, c), {0.0f, 0.0f}));
    EXPECT_TRUE(near(sphere::toPlane(kGeometry, {c.x + R, c.y}), {1.0f, 0.0f}));
    EXPECT_TRUE(near(sphere::toPlane(kGeometry, {c.x, c.y - sphere::kSinTilt * R}), {0.0f, 1.0f}));
}

TEST(SphereProjection, PositionsAreDrawnInsideTheUnitDisc)
{
    const auto c = kGeometry.centre;
    const float R = kGeometry.radius;
    // The front is nearer (lower on screen and larger), the back further (higher and smaller).
    const auto front = sphere::toScreen(kGeometry, {0.0f, -1.0f});
    const auto back = sphere::toScreen(kGeometry, {0.0f, 1.0f});
    EXPECT_GT(front.y, c.y);
    EXPECT_LT(back.y, c.y);
    EXPECT_GT(front.y - c.y, c.y - back.y);
    EXPECT_TRUE(near(sphere::toScreen(kGeometry, {1.0f, 0.0f}), {c.x + R, c.y}));
    EXPECT_TRUE(near(sphere::toScreen(kGeometry, {0.0f, 0.0f}), c));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        juce::Point<float> outside, onDisc;
    };
    const Case cases[]{
        {{3.0f, 0.0f}, {1.0f, 0.0f}},     {{1.0f, 1.0f}, {0.70710678f, 0.70710678f}},
        {{-0.6f, -0.8f}, {-0.6f, -0.8f}},                              // on the rim already
        {{0.0f, -40.0f}, {0.0f, -1.0f}},  {{nan, 0.5f}, {0.0f, 0.0f}}, // unreadable: at the listener
        {{inf, 0.0f}, {0.0f, 0.0f}},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.outside.toString());
        EXPECT_TRUE(near(sphere::toScreen(kGeometry, k.outside), sphere::toScreen(kGeometry, k.onDisc)));
    }
}

TEST(SphereProjection, APathPreviewRunsFromAToBAndIsMirroredWhenLinked)
{
    auto plane = [](juce::Point<float> q) { return sphere::toScreen(kGeometry, q); };

    // A/B: half a cycle around the offset, from a quarter before (hard left) to a quarter after.
    auto p = panner();
    for (const bool reverse : {false, true})
    {
        SCOPED_TRACE(reverse ? "reversed" : "forward");
        p.reverse = reverse;
        const auto points = sphere::pathPreview(kGeometry, p);
        ASSERT_EQ(points.size(), 201u);
        const float a = reverse ? 1.0f : -1.0f;
        EXPECT_TRUE(near(points.front(), plane({a, 0.0f})));
        EXPECT_TRUE(near(points.back(), plane({-a, 0.0f})));
    }

    // A whole cycle ends where it starts; a centre far off limits the path to the square, then
    // to the disc.
    p = panner();
    p.trigger = ob::Trigger::off;
    p.center = 0.9f;
    const auto cycle = sphere::pathPreview(kGeometry, p);
    ASSERT_EQ(cycle.size(), 201u);
    EXPECT_TRUE(near(cycle.front(), cycle.back()));
    float rimRight = 0.0f; // the drawn rim's rightmost point (the front is drawn wider)
    for (int k = 0; k < 3600; ++k)
    {
        const float a = juce::MathConstants<float>::twoPi * (float) k / 3600.0f;
        rimRight = std::max(rimRight, plane({std::cos(a), std::sin(a)}).x);
    }
    for (const auto& q : cycle)
        EXPECT_LE(q.x, rimRight + 1.0e-3f);
    EXPECT_GT(std::max_element(cycle.begin(), cycle.end(), [](auto a, auto b) { return a.x < b.x; })->x,
              rimRight - 1.0f);

    // Mirrored: reflected through the shown settings' centre (0.3, -0.2). At phase 0 SWING sits
    // half its depth in front, (0.3, -0.35), so the mirror is as far behind.
    p = panner();
    p.trigger = ob::Trigger::off;
    p.width = 0.4f;
    p.depth = 0.3f;
    p.center = 0.3f;
    p.frontBack = -0.2f;
    EXPECT_TRUE(near(sphere::pathPreview(kGeometry, p).front(), plane({0.3f, -0.35f})));
    p.mirrored = 1;
    EXPECT_TRUE(near(sphere::pathPreview(kGeometry, p).front(), plane({0.3f, -0.05f})));

    // DRIFT draws its ellipse; MANUAL draws nothing.
    p.path = ob::Path::drift;
    EXPECT_EQ(sphere::pathPreview(kGeometry, p).size(), 96u);
    p.mode = ob::Mode::manual;
    EXPECT_TRUE(sphere::pathPreview(kGeometry, p).empty());
}
