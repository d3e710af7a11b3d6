#pragma once

#include "editor/SphereProjection.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace sphere
{
// The parts of a width x height sphere view that do not move, for its two cached layers: under
// the paths and markers the panel, the sphere's body, the back of its wire frame and the floor
// with its labels; over them the front of the wire frame, the rim and the glass. Both depend on
// the size and the skin alone. The front is drawn by `g` into `layer`, which it also writes itself.
void paintBackdrop(juce::Graphics& g, int width, int height, const Geometry& geometry);
void paintFront(juce::Graphics& g, juce::Image& layer, int width, int height, const Geometry& geometry);

// Drawing helpers the view shares.
[[nodiscard]] juce::Path closedPolygon(const std::vector<juce::Point<float>>& points);
void fillCircle(juce::Graphics& g, juce::Point<float> centre, float r);
} // namespace sphere
