#include "editor/SphereBackdrop.h"

#include "ui/Art.h"
#include "ui/Fill.h"
#include "ui/Layer.h"
#include "ui/Palette.h"
#include "ui/Skin.h"
#include "ui/Type.h"

#include <TalvoArt.h>

#include <array>
#include <cmath>

namespace sphere
{
namespace
{
constexpr float kTwoPi = juce::MathConstants<float>::twoPi;
constexpr int kCircleSegments = 96;

// The wire frame's ten circles on the unit sphere, 96 segments each, as (x, y, z) points with the
// first point repeated at the end. Meridians run through the poles; the others are circles of
// latitude.
struct Point3
{
    float x, y, z;
};
using Circle = std::array<Point3, kCircleSegments + 1>;

// Built on the first call and kept: unit circles depend on neither size nor skin, which project
// and the stroke colour bring in later.
const std::vector<Circle>& wireFrame()
{
    static const std::vector<Circle> circles = []
    {
        std::vector<Circle> out;
        const float pi = juce::MathConstants<float>::pi;
        for (int m = 0; m < 6; ++m)
        {
            // Half a turn is enough, as the circle at phi also covers phi + 180 degrees: m = 0 to
            // 5 gives steps of 30 degrees all round.
            const float phi = (float) m * pi / 6.0f;
            Circle c;
            for (int k = 0; k <= kCircleSegments; ++k)
            {
                const float a = kTwoPi * (float) k / (float) kCircleSegments;
                c[(size_t) k] = {std::sin(phi) * std::cos(a), std::sin(a), std::cos(phi) * std::cos(a)};
            }
            out.push_back(c);
        }
        // The equator is left out because paintFloor draws it. At 30 degrees the circle lies at y
        // = 0.5 with radius 0.87.
        for (const float phi : {-pi / 3.0f, -pi / 6.0f, pi / 6.0f, pi / 3.0f})
        {
            Circle c;
            for (int k = 0; k <= kCircleSegments; ++k)
            {
                const float a = kTwoPi * (float) k / (float) kCircleSegments;
                c[(size_t) k] = {std::cos(phi) * std::sin(a), std::sin(phi), std::cos(phi) * std::cos(a)};
            }
            out.push_back(c);
        }
        return out;
    }();
    return circles;
}

void paintPanel(juce::Graphics& g, float w, float h)
{
    {
        // The panel's fill is opaque: the lip and bezel show only round its edge.
        const juce::Graphics::ScopedSaveState keep(g);
        g.excludeClipRegion(juce::Rectangle<int>((int) w, (int) h).reduced(8));
        g.setColour(ui::colours::sphereLip);
        g.fillRoundedRectangle(-3.0f, -2.0f, w + 6.0f, h + 6.0f, 8.0f);
        g.setColour(ui::colours::sphereBezel);
        g.fillRoundedRectangle(-3.0f, -3.0f, w + 6.0f, h + 6.0f, 8.0f);
    }

    const auto bg = ui::colours::sphereTop.interpolatedWith(ui::skinStore().accent, 0.05f);
    g.setGradientFill(juce::ColourGradient::vertical(bg, 0.0f, ui::colours::sphereBottom, h));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 6.0f);
    g.setGradientFill(
        juce::ColourGradient::vertical(ui::colours::sphereShade, 0.0f, juce::Colours::transparentBlack, 12.0f));
    g.fillRoundedRectangle(0.0f, 0.0f, w, 12.0f, 6.0f);
}

// A square well inside the sphere's opaque body, clear of its antialiased edge.
juce::Rectangle<int> bodyCore(const Geometry& geometry)
{
    const float half = geometry.radius / juce::MathConstants<float>::sqrt2 - 2.0f;
    if (half <= 0.0f)
        return {};
    const auto c = geometry.centre;
    const int left = (int) std::ceil(c.x - half), top = (int) std::ceil(c.y - half);
    return juce::Rectangle<int>::leftTopRightBottom(left, top, (int) std::floor(c.x + half),
                                                    (int) std::floor(c.y + half));
}

void paintGlow(juce::Graphics& g, const Geometry& geometry)
{
    const auto c = geometry.centre;
    const float R = geometry.radius;
    g.setGradientFill(juce::ColourGradient(kAccent.withAlpha((juce::uint8) 0x21), c, kAccent.withAlpha((juce::uint8) 0),
                                           c.translated(1.5f * R, 0.0f), true));
    fillCircle(g, c, 1.5f * R);
}

void paintBody(juce::Graphics& g, const Geometry& geometry)
{
    const auto c = geometry.centre;
    const float R = geometry.radius;
    juce::ColourGradient body(ui::colours::sphereLit, c.x - 0.35f * R, c.y - 0.45f * R, ui::colours::sphereDark,
                              c.x + R, c.y + R, true);
    body.addColour(0.55, ui::colours::sphereBody);
    g.setGradientFill(body);
    fillCircle(g, c, R);
}

// Both passes use the same test, so a segment is drawn in exactly one of them; a depth sum of
// exactly 0 goes to the back.
void paintWireFrame(juce::Graphics& g, const Geometry& geometry, bool front)
{
    // Segments whose ends lie behind the sphere's centre plane on average are the back pass.
    juce::Path path;
    for (const auto& circle : wireFrame())
    {
        bool open = false;
        for (size_t k = 1; k < circle.size(); ++k)
        {
            const auto& a = circle[k - 1];
            const auto& b = circle[k];
            const bool isFront = depthOf(a.y, a.z) + depthOf(b.y, b.z) < 0.0f;
            if (isFront != front)
            {
                // A segment of the other pass breaks the line; without this the next lineTo would
                // draw a chord across the gap.
                open = false;
                continue;
            }
            if (!open)
                path.startNewSubPath(project(geometry, a.x, a.y, a.z));
            path.lineTo(project(geometry, b.x, b.y, b.z));
            open = true;
        }
    }
    g.setColour(kAccent.withAlpha((juce::uint8)(front ? 0x29 : 0x12)));
    g.strokePath(path, juce::PathStrokeType(front ? 0.9f : 0.8f));
}

void paintRim(juce::Graphics& g, const Geometry& geometry)
{
    const auto c = geometry.centre;
    const float R = geometry.radius;
    g.setGradientFill(juce::ColourGradient::vertical(kAccent.withAlpha((juce::uint8) 0x8C), c.y - R,
                                                     kAccent.withAlpha((juce::uint8) 0x14), c.y + R));
    g.drawEllipse(c.x - R, c.y - R, 2.0f * R, 2.0f * R, 1.6f);
}

void paintFloor(juce::Graphics& g, const Geometry& geometry)
{
    const auto c = geometry.centre;
    const float R = geometry.radius;

    // Points of a circle on the plane y = 0, projected one by one because perspective makes the
    // near half larger than the far one. The end point is not repeated: closedPolygon joins the
    // last to the first.
    auto ring = [&geometry](float r, int segments)
    {
        std::vector<juce::Point<float>> points;
        for (int k = 0; k < segments; ++k)
        {
            const float a = kTwoPi * (float) k / (float) segments;
            points.push_back(project(geometry, r * std::cos(a), 0.0f, r * std::sin(a)));
        }
        return closedPolygon(points);
    };

    const auto equator = ring(1.0f, 128);
    g.setGradientFill(juce::ColourGradient::vertical(kAccent.withAlpha((juce::uint8) 0x1A), c.y - 0.3f * R,
                                                     kAccent.withAlpha((juce::uint8) 0x08), c.y + 0.4f * R));
    g.fillPath(equator);
    g.setColour(kAccent.withAlpha((juce::uint8) 0x73));
    g.strokePath(equator, juce::PathStrokeType(1.3f));

    g.setColour(kAccent.withAlpha((juce::uint8) 0x1F));
    for (const float r : {0.33f, 0.66f})
        g.strokePath(ring(r, kCircleSegments), juce::PathStrokeType(0.8f));

    g.setColour(kAccent.withAlpha((juce::uint8) 0x2E));
    // This line needs no projecting: at y = 0 and z = 0 the depth is 0, so the perspective factor
    // is 1 and the ends lie exactly R from the centre.
    g.drawLine({c.x - R, c.y, c.x + R, c.y}, 0.8f);
    g.drawLine({project(geometry, 0.0f, 0.0f, -1.0f), project(geometry, 0.0f, 0.0f, 1.0f)}, 0.8f);

    g.setColour(ui::colours::dim.withAlpha((juce::uint8) 0xD9));
    g.setFont(ui::uiFont(10.0f, true));
    auto label = [&g](const char* text, juce::Point<float> at)
    { g.drawText(text, juce::Rectangle<float>(60.0f, 14.0f).withCentre(at), juce::Justification::centred, true); };
    // With perspective, FRONT lands about 0.71 R below the centre and BACK about 0.53 R above it,
    // both just outside the equator.
    label("FRONT", project(geometry, 0.0f, 0.0f, -1.13f));
    label("BACK", project(geometry, 0.0f, 0.0f, 1.16f));
    label("L", {c.x - 1.08f * R, c.y});
    label("R", {c.x + 1.08f * R, c.y});
}

void paintGlass(juce::Graphics& g, juce::Image& layer, int width, int height)
{
    const float w = (float) width, h = (float) height;
    const juce::Rectangle<float> b{w, h};
    {
        const juce::Graphics::ScopedSaveState saved(g);
        juce::Path clip;
        clip.addRoundedRectangle(b, 6.0f);
        g.reduceClipRegion(clip);
        constexpr float opacity = 0.3f;
        g.setOpacity(opacity);
        const auto glass = art::load(TalvoArt::glass_png, TalvoArt::glass_pngSize);
        const juce::RectanglePlacement stretch(juce::RectanglePlacement::stretchToFit);

        // The renderer resamples the glass pixel by pixel; at a whole number of pixels per unit
        // its very steps are taken here with each source line's pass along x kept between rows.
        bool drawn = false;
        if (const int s = ui::wholeLayerScale(g, layer, width, height); s > 0 && glass.isValid())
        {
            const auto device = s == 1 ? juce::AffineTransform() : juce::AffineTransform::scale((float) s);
            juce::EdgeTable edges(juce::RectangleList<int>(layer.getBounds()));
            edges.clipToEdgeTable(juce::EdgeTable(edges.getMaximumBounds(), clip, device));
            const auto fit = stretch.getTransformToFit(glass.getBounds().toFloat(), b);
            drawn = ui::drawStretched(layer, glass, s == 1 ? fit : fit.followedBy(device), opacity, edges);
        }
        if (!drawn)
            g.drawImage(glass, b, stretch);
    }
    {
        // Past its end line the sheen is fully transparent and draws nothing: only the rows'
        // spans up to a few pixels beyond that line are filled.
        const juce::Point<float> end{0.25f * w, 0.55f * h};
        const float endDot = end.x * end.x + end.y * end.y;
        constexpr int band = 8;
        constexpr float margin = 3.0f;
        juce::RectangleList<int> lit;
        for (int y = 0; end.x > 0.0f && (float) y < h; y += band)
        {
            const float x = (endDot - end.y * (float) y) / end.x + margin;
            if (x <= 0.0f)
                break;
            lit.add({0, y, (int) std::ceil(juce::jmin(x, w)), band});
        }
        const juce::Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(lit);
        g.setGradientFill(juce::ColourGradient(ui::colours::glassSheen, 0.0f, 0.0f, juce::Colours::transparentWhite,
                                               end.x, end.y, false));
        g.fillRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 6.0f);
    }
    g.setColour(ui::colours::glassEdge);
    g.drawRoundedRectangle(0.5f, 0.5f, w - 1.0f, h - 1.0f, 6.0f, 1.0f);
}
} // namespace

juce::Path closedPolygon(const std::vector<juce::Point<float>>& points)
{
    juce::Path p;
    // front() needs at least one point, so an empty list gives an empty path.
    if (points.empty())
        return p;
    p.startNewSubPath(points.front());
    for (size_t k = 1; k < points.size(); ++k)
        p.lineTo(points[k]);
    p.closeSubPath();
    return p;
}

void fillCircle(juce::Graphics& g, juce::Point<float> centre, float r)
{
    g.fillEllipse(centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);
}

void paintBackdrop(juce::Graphics& g, int width, int height, const Geometry& geometry)
{
    {
        // The sphere's body is opaque: what lies under its middle need not be drawn.
        const juce::Graphics::ScopedSaveState keep(g);
        g.excludeClipRegion(bodyCore(geometry));
        paintPanel(g, (float) width, (float) height);
        paintGlow(g, geometry);
    }
    paintBody(g, geometry);
    paintWireFrame(g, geometry, false);
    paintFloor(g, geometry);
}

void paintFront(juce::Graphics& g, juce::Image& layer, int width, int height, const Geometry& geometry)
{
    paintWireFrame(g, geometry, true);
    paintRim(g, geometry);
    paintGlass(g, layer, width, height);
}
} // namespace sphere
