#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace sphere
{
struct PannerPicture;

// The sphere leans towards the viewer by 0.56 rad.
inline constexpr float kSinTilt = 0.531186f;
inline constexpr float kCosTilt = 0.847255f;

// Where the sphere sits on screen. Until a view has been painted it maps through (0, 0) and 100.
struct Geometry
{
    juce::Point<float> centre{0.0f, 0.0f};
    float radius = 100.0f;
};

// The part of a width x height view that holds the sphere (the left 66 % inside a 10 px margin);
// a press counts only inside it.
[[nodiscard]] juce::Rectangle<float> sphereArea(int width, int height);
[[nodiscard]] Geometry geometryFor(int width, int height);

// Depth of a point of the unit sphere (x, y up, z back): positive is away from the viewer.
[[nodiscard]] inline float depthOf(float y, float z) { return z * kCosTilt - y * kSinTilt; }

// Screen position of (x, y, z), with perspective.
[[nodiscard]] juce::Point<float> project(const Geometry& g, float x, float y, float z);

// Screen position of a plane point (x, p) drawn as a position: limited to the unit disc first.
[[nodiscard]] juce::Point<float> toScreen(const Geometry& g, juce::Point<float> plane);

// A box around everything drawn at plane points (positions, trails, paths) with room for what is
// drawn around them (a marker's glow, a hit ring, the A and B labels).
[[nodiscard]] juce::Rectangle<float> planeBounds(const Geometry& g);

// The drag's mapping, flat (no perspective) so that a move on screen is a move in the plane by
// the same amount everywhere: the centre gives (0, 0), R to the right x = 1, R x sin(tilt) above
// p = 1 (fully back). Not limited; non-finite when the geometry has no size.
[[nodiscard]] juce::Point<float> toPlane(const Geometry& g, juce::Point<float> screen);
[[nodiscard]] juce::Point<float> fromPlane(const Geometry& g, juce::Point<float> plane);

// A plane point held inside the square of legal positions, -1 .. +1 on each axis.
[[nodiscard]] juce::Point<float> limitToSquare(juce::Point<float> q);

// Screen points of a panner's path as drawn, first point first ("A" in A/B); empty in MANUAL.
// DRIFT gives its ellipse (closed by the caller). A mirrored panner's path is reflected through
// its settings' centre, as the engine moves it.
[[nodiscard]] std::vector<juce::Point<float>> pathPreview(const Geometry& g, const PannerPicture& panner);
} // namespace sphere
