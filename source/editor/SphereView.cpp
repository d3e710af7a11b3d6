#include "editor/SphereView.h"

#include "engine/PathShape.h"
#include "processor/Parameters.h"
#include "ui/Art.h"
#include "ui/Disc.h"
#include "ui/Layer.h"
#include "ui/Palette.h"
#include "ui/Skin.h"
#include "ui/Type.h"

#include <TalvoArt.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// The sphere leans towards the viewer by 0.56 rad.
constexpr float kSinTilt = 0.531186f;
constexpr float kCosTilt = 0.847255f;
constexpr float kTwoPi = juce::MathConstants<float>::twoPi;
constexpr int kCircleSegments = 96;
// A flash this faint or fainter is no longer drawn.
constexpr float kFlashVisible = 0.05f;

using params::PannerParam;

// Exact comparison, except that a stuck non-finite reading counts as unchanged (both draw the same).
bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool same(juce::Point<float> a, juce::Point<float> b) { return same(a.x, b.x) && same(a.y, b.y); }

// A panner is drawn only while its level is not off (the snapshot gives an off level no gain).
bool audible(const ob::Params& params, int panner) { return (panner == 1 ? params.level_p2 : params.level_p1) > 0.0f; }

juce::Point<float> limitToSquare(juce::Point<float> q)
{
    return {juce::jlimit(-1.0f, 1.0f, q.x), juce::jlimit(-1.0f, 1.0f, q.y)};
}

// The wire frame's ten circles on the unit sphere, 96 segments each, as (x, y, z) points with
// the first point repeated at the end. Meridians run through the poles; the others are circles
// of latitude.
struct Point3
{
    float x, y, z;
};
using Circle = std::array<Point3, kCircleSegments + 1>;

const std::vector<Circle>& wireFrame()
{
    static const std::vector<Circle> circles = []
    {
        std::vector<Circle> out;
        const float pi = juce::MathConstants<float>::pi;
        for (int m = 0; m < 6; ++m)
        {
            const float phi = (float) m * pi / 6.0f;
            Circle c;
            for (int k = 0; k <= kCircleSegments; ++k)
            {
                const float a = kTwoPi * (float) k / (float) kCircleSegments;
                c[(size_t) k] = {std::sin(phi) * std::cos(a), std::sin(a), std::cos(phi) * std::cos(a)};
            }
            out.push_back(c);
        }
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

float depthOf(const Point3& q) { return q.z * kCosTilt - q.y * kSinTilt; }

juce::Path closedPolygon(const std::vector<juce::Point<float>>& points)
{
    juce::Path p;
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
} // namespace

SphereView::SphereView(juce::AudioProcessorValueTreeState& apvts, const Published& fromProcessor)
    : parameters(apvts)
    , published(fromProcessor)
    , values(apvts)
{
    // The panel's dark fill covers every pixel, so nothing under the view needs drawing.
    setOpaque(true);
}

SphereView::~SphereView()
{
    // A view closed mid-drag must not leave the host with an open gesture.
    if (dragging)
        endGestures();
}

int SphereView::selected() const
{
    const int i = selectedPanner ? selectedPanner() : 0;
    return i == 1 ? 1 : 0;
}

ob::Params SphereView::liveParams() const { return values.snapshot((double) published.hostBpm.load()); }

bool SphereView::linked() const { return liveParams().link; }

juce::Rectangle<float> SphereView::sphereArea() const
{
    const float W = (float) juce::jmax(getWidth() - 20, 0);
    const float H = (float) juce::jmax(getHeight() - 20, 0);
    return {10.0f, 10.0f, 0.66f * W, H};
}

juce::Point<float> SphereView::project(float x, float y, float z) const
{
    const float d = z * kCosTilt - y * kSinTilt;
    const float f = 1.0f / (1.0f + 0.16f * d);
    return {centre.x + radius * f * x, centre.y - radius * f * (y * kCosTilt + z * kSinTilt)};
}

juce::Point<float> SphereView::toScreen(juce::Point<float> plane) const
{
    const auto q = ui::limitToDisc(plane);
    return project(q.x, 0.0f, q.y);
}

//==============================================================================
bool SphereView::tick(int panner, float x, float p, int hits)
{
    if (panner == 0 || panner == 1)
    {
        // A full trail of one repeated point shifts into itself and draws the same.
        auto& trail = trails[panner];
        const juce::Point<float> q{x, p};
        const bool still = trail.size() >= kTrailLength
                           && std::all_of(trail.begin(), trail.end(), [q](juce::Point<float> t) { return same(t, q); });
        if (!still)
            ++trailVersion[panner];

        trail.push_back(q);
        while (trail.size() > kTrailLength)
            trail.pop_front();

        auto& last = lastHits[panner];
        flash[panner] = (last < 0 || last == hits) ? flash[panner] * 0.86f : 0.86f;
        last = hits;
    }
    return !everPainted || !sameDrawing(inputs(), painted);
}

SphereView::Inputs SphereView::inputs() const
{
    Inputs in;
    in.hostBpm = published.hostBpm.load();
    in.dynReductionDb = published.dynReductionDb.load();
    in.params = values.snapshot((double) in.hostBpm);
    for (int i = 0; i < 2; ++i)
    {
        in.position[i] = {published.posX[i].load(), published.posY[i].load()};
        // A panner that is off shows no marker, trail or flash, however it moves (its position
        // is then left out of the comparison too).
        if (audible(in.params, i))
        {
            in.flash[i] = flash[i] > kFlashVisible ? flash[i] : 0.0f;
            in.trailVersion[i] = trailVersion[i];
        }
    }
    in.selected = selected();
    in.accent = ui::skinStore().accent.getARGB();
    return in;
}

bool SphereView::sameDrawing(const Inputs& a, const Inputs& b)
{
    for (int i = 0; i < 2; ++i)
    {
        const auto& s = a.params.panner[i];
        const auto& t = b.params.panner[i];
        const bool on = audible(a.params, i);
        const bool samePanner =
            on == audible(b.params, i) && same(s.beats, t.beats) && (!on || same(a.position[i], b.position[i]))
            && same(a.flash[i], b.flash[i]) && a.trailVersion[i] == b.trailVersion[i] && s.mode == t.mode
            && s.path == t.path && s.shape == t.shape && s.reverse == t.reverse && same(s.rate, t.rate)
            && same(s.offset, t.offset) && same(s.width, t.width) && same(s.depth, t.depth) && same(s.center, t.center)
            && same(s.front_back, t.front_back) && same(s.distance, t.distance) && s.trigger == t.trigger;
        if (!samePanner)
            return false;
    }
    return (a.params.level_direct > 0.0f) == (b.params.level_direct > 0.0f) && same(a.hostBpm, b.hostBpm)
           && same(a.dynReductionDb, b.dynReductionDb) && a.params.link == b.params.link
           && a.params.dyn_place == b.params.dyn_place && a.selected == b.selected && a.accent == b.accent;
}

//==============================================================================
void SphereView::mouseDown(const juce::MouseEvent& e)
{
    if (dragging)
        return;
    const auto q = e.position;
    const auto area = sphereArea();
    if (!(q.x >= area.getX() && q.x < area.getRight() && q.y >= area.getY() && q.y < area.getBottom()))
        return;

    dragPanner = selected();
    // A linked Panner 2 follows Panner 1: an empty gesture would only stamp its automation.
    if (dragPanner == 1 && linked())
        return;

    dragging = true;
    parameters.getParameter(params::id(dragPanner, PannerParam::center))->beginChangeGesture();
    parameters.getParameter(params::id(dragPanner, PannerParam::frontBack))->beginChangeGesture();
    setFromMouse(q);
}

void SphereView::mouseDrag(const juce::MouseEvent& e)
{
    if (dragging)
        setFromMouse(e.position);
}

void SphereView::mouseUp(const juce::MouseEvent&)
{
    if (!dragging)
        return;
    dragging = false;
    endGestures();
}

void SphereView::endGestures()
{
    parameters.getParameter(params::id(dragPanner, PannerParam::center))->endChangeGesture();
    parameters.getParameter(params::id(dragPanner, PannerParam::frontBack))->endChangeGesture();
}

void SphereView::setFromMouse(juce::Point<float> q)
{
    const int i = dragging ? dragPanner : selected();
    if (i == 1 && linked())
        return;

    const float u = (q.x - centre.x) / radius;
    const float v = (centre.y - q.y) / (kSinTilt * radius);
    if (!std::isfinite(u) || !std::isfinite(v))
        return;

    auto set = [this, i](PannerParam key, float value)
    {
        auto* param = parameters.getParameter(params::id(i, key));
        param->setValueNotifyingHost(param->convertTo0to1(100.0f * juce::jlimit(-1.0f, 1.0f, value)));
    };
    set(PannerParam::center, u);
    set(PannerParam::frontBack, v);
}

//==============================================================================
SphereView::Lines SphereView::describe(int panner) const { return describe(panner, liveParams()); }

SphereView::Lines SphereView::describe(int panner, const ob::Params& params) const
{
    panner = panner == 1 ? 1 : 0;
    if (!audible(params, panner))
        return {"Off (turn up in the mixer)", {}};

    const bool mirrored = panner == 1 && params.link;
    const int source = mirrored ? 0 : panner;
    const auto& s = params.panner[source];

    Lines out;
    const auto path = juce::String(params::entry(params::kPaths, s.path).name).toUpperCase();
    switch (s.mode)
    {
        case ob::Mode::manual:
            out.first = "MANUAL, standing still";
            break;
        case ob::Mode::sync:
            out.first = path + ", SYNC";
            out.second = juce::String(syncDivLabel(s.beats)) + " per cycle";
            break;
        case ob::Mode::free:
            out.first = path + ", FREE";
            out.second = rateText((float) s.rate);
            break;
        case ob::Mode::input:
        default:
            out.first = path + ", INPUT";
            out.second = "louder = towards B";
            break;
    }
    if (mirrored)
        out.second = "LINKED: mirrors Panner 1";
    return out;
}

//==============================================================================
void SphereView::paint(juce::Graphics& g)
{
    // Taken first: anything that moves while this paint runs then differs at the next tick.
    painted = inputs();
    everPainted = true;
    const auto& params = painted.params;

    const auto area = sphereArea();
    radius = juce::jmin(0.47f * area.getHeight(), 0.44f * area.getWidth());
    centre = {area.getCentreX(), area.getCentreY() + 0.04f * radius};

    // What does not move (the panel, the sphere's body and back, the floor; its front, rim and
    // the glass on top) depends only on the size, the skin and the display's pixel density, so it
    // is drawn once into two layers at the display's own resolution.
    const auto accent = juce::Colour(painted.accent);
    const float scale = ui::pixelScale(g);
    if (layerSize != getLocalBounds() || layerScale != scale || layerAccent != accent)
    {
        background = ui::drawLayer(getWidth(), getHeight(), scale,
                                   [this](juce::Graphics& gl)
                                   {
                                       paintPanel(gl);
                                       paintSphere(gl);
                                       paintWireFrame(gl, false);
                                       paintFloor(gl);
                                   });
        glass = ui::drawLayer(getWidth(), getHeight(), scale,
                              [this](juce::Graphics& gl)
                              {
                                  paintWireFrame(gl, true);
                                  paintRim(gl);
                                  paintGlass(gl);
                              });
        layerSize = getLocalBounds();
        layerScale = scale;
        layerAccent = accent;
    }
    // The cached layer leaves its outermost pixels a shade short of opaque (and at a fractional
    // scale it may end between pixels); an opaque view must cover every one of them.
    g.fillAll(juce::Colour(0xFF050605));
    ui::paintLayer(g, background, scale);

    if (audible(params, 1))
        paintPath(g, 1, params);
    paintPath(g, 0, params);
    if (params.level_direct > 0.0f)
        paintDirect(g);
    paintListener(g);
    for (const int i : {1, 0})
        if (audible(params, i))
            paintPanner(g, i, params, painted.position[i]);

    paintText(g, params, painted.dynReductionDb);
    ui::paintLayer(g, glass, scale);
}

void SphereView::paintPanel(juce::Graphics& g) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour(juce::Colour(0x1AFFFFFF));
    g.fillRoundedRectangle(-3.0f, -2.0f, w + 6.0f, h + 6.0f, 8.0f);
    g.setColour(juce::Colour(0xFF050605));
    g.fillRoundedRectangle(-3.0f, -3.0f, w + 6.0f, h + 6.0f, 8.0f);

    const auto bg = juce::Colour(0xFF0B0807).interpolatedWith(ui::skinStore().accent, 0.05f);
    g.setGradientFill(juce::ColourGradient::vertical(bg, 0.0f, juce::Colour(0xFF030303), h));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 6.0f);
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xB2000000), 0.0f, juce::Colour(0x00000000), 12.0f));
    g.fillRoundedRectangle(0.0f, 0.0f, w, 12.0f, 6.0f);
}

void SphereView::paintSphere(juce::Graphics& g) const
{
    const auto c = centre;
    const float R = radius;

    g.setGradientFill(juce::ColourGradient(kAccent.withAlpha((juce::uint8) 0x21), c, kAccent.withAlpha((juce::uint8) 0),
                                           c.translated(1.5f * R, 0.0f), true));
    fillCircle(g, c, 1.5f * R);

    juce::ColourGradient body(juce::Colour(0xFF2A2416), c.x - 0.35f * R, c.y - 0.45f * R, juce::Colour(0xFF070605),
                              c.x + R, c.y + R, true);
    body.addColour(0.55, juce::Colour(0xFF12100B));
    g.setGradientFill(body);
    fillCircle(g, c, R);
}

void SphereView::paintWireFrame(juce::Graphics& g, bool front) const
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
            const bool isFront = depthOf(a) + depthOf(b) < 0.0f;
            if (isFront != front)
            {
                open = false;
                continue;
            }
            if (!open)
                path.startNewSubPath(project(a.x, a.y, a.z));
            path.lineTo(project(b.x, b.y, b.z));
            open = true;
        }
    }
    g.setColour(kAccent.withAlpha((juce::uint8)(front ? 0x29 : 0x12)));
    g.strokePath(path, juce::PathStrokeType(front ? 0.9f : 0.8f));
}

void SphereView::paintRim(juce::Graphics& g) const
{
    const float R = radius;
    g.setGradientFill(juce::ColourGradient::vertical(kAccent.withAlpha((juce::uint8) 0x8C), centre.y - R,
                                                     kAccent.withAlpha((juce::uint8) 0x14), centre.y + R));
    g.drawEllipse(centre.x - R, centre.y - R, 2.0f * R, 2.0f * R, 1.6f);
}

void SphereView::paintFloor(juce::Graphics& g) const
{
    const auto c = centre;
    const float R = radius;

    auto ring = [this](float r, int segments)
    {
        std::vector<juce::Point<float>> points;
        for (int k = 0; k < segments; ++k)
        {
            const float a = kTwoPi * (float) k / (float) segments;
            points.push_back(project(r * std::cos(a), 0.0f, r * std::sin(a)));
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
    g.drawLine({c.x - R, c.y, c.x + R, c.y}, 0.8f);
    g.drawLine({project(0.0f, 0.0f, -1.0f), project(0.0f, 0.0f, 1.0f)}, 0.8f);

    g.setColour(ui::colours::dim.withAlpha((juce::uint8) 0xD9));
    g.setFont(ui::uiFont(10.0f, true));
    auto label = [&g](const char* text, juce::Point<float> at)
    { g.drawText(text, juce::Rectangle<float>(60.0f, 14.0f).withCentre(at), juce::Justification::centred, true); };
    label("FRONT", project(0.0f, 0.0f, -1.13f));
    label("BACK", project(0.0f, 0.0f, 1.16f));
    label("L", {c.x - 1.08f * R, c.y});
    label("R", {c.x + 1.08f * R, c.y});
}

std::vector<juce::Point<float>> SphereView::pathPreview(int panner, const ob::Params& params) const
{
    const bool mirrored = panner == 1 && params.link;
    const auto& s = params.panner[mirrored ? 0 : panner];
    if (s.mode == ob::Mode::manual)
        return {};

    // A linked Panner 2 runs Panner 1's path reflected through Panner 1's centre.
    const juce::Point<float> pivot{s.center, s.front_back};
    auto place = [&](juce::Point<float> q)
    {
        if (mirrored)
            q = limitToSquare(pivot * 2.0f - q);
        return toScreen(q);
    };

    std::vector<juce::Point<float>> points;
    if (s.path == ob::Path::drift)
    {
        for (int k = 0; k < kCircleSegments; ++k)
        {
            const float a = kTwoPi * (float) k / (float) kCircleSegments;
            points.push_back(place({s.center + s.width * std::sin(a), s.front_back - s.depth * std::cos(a)}));
        }
        return points;
    }

    // In A/B the panner only travels the half cycle between the two ends.
    const bool ab = s.trigger == ob::Trigger::ab;
    for (int k = 0; k <= 200; ++k)
    {
        double t = ab ? -0.25 + 0.5 * k / 200.0 : k / 200.0;
        if (s.reverse)
            t = -t;
        const auto shape = ob::pathShape(s.path, s.shape, (double) s.offset + t);
        points.push_back(place(limitToSquare({s.center + s.width * shape.x, s.front_back + s.depth * shape.y})));
    }
    return points;
}

void SphereView::paintPath(juce::Graphics& g, int panner, const ob::Params& params) const
{
    const auto points = pathPreview(panner, params);
    if (points.empty())
        return;

    const auto& s = params.panner[panner == 1 && params.link ? 0 : panner];
    const juce::Colour colour = kP[panner].withAlpha(!audible(params, panner) ? 0x40 / 255.0f
                                                     : panner == selected()   ? 0xF2 / 255.0f
                                                                              : 0x8C / 255.0f);
    g.setColour(colour);
    if (s.path == ob::Path::drift)
    {
        juce::Path dashed;
        const float dashes[]{4.0f, 5.0f};
        juce::PathStrokeType(1.4f).createDashedStroke(dashed, closedPolygon(points), dashes, 2);
        g.fillPath(dashed);
        return;
    }

    juce::Path path;
    path.startNewSubPath(points.front());
    for (size_t k = 1; k < points.size(); ++k)
        path.lineTo(points[k]);
    g.setColour(colour.withMultipliedAlpha(0.35f));
    g.strokePath(path, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (s.trigger == ob::Trigger::ab)
    {
        g.setFont(ui::uiFont(10.0f, true));
        for (const auto& [at, letter] : {std::pair{points.front(), "A"}, std::pair{points.back(), "B"}})
        {
            const auto box = juce::Rectangle<float>(14.0f, 14.0f).withCentre(at);
            g.drawEllipse(box, 1.2f);
            g.drawText(letter, box, juce::Justification::centred, false);
        }
    }
}

void SphereView::paintDirect(juce::Graphics& g) const
{
    const auto m = toScreen({0.0f, -0.45f});
    const float d = 4.95f; // 7 along the diagonals
    const juce::Point<float> star[]{{d, -d}, {3.0f, 0.0f},  {d, d},   {0.0f, 3.0f},
                                    {-d, d}, {-3.0f, 0.0f}, {-d, -d}, {0.0f, -3.0f}};
    std::vector<juce::Point<float>> points;
    for (const auto& p : star)
        points.push_back(m + p);

    g.setColour(kDirect.withAlpha((juce::uint8) 0xE6));
    g.fillPath(closedPolygon(points));
    g.setFont(ui::uiFont(9.0f, true));
    g.drawText("DIRECT", juce::Rectangle<float>(m.x + 9.0f, m.y - 7.0f, 60.0f, 14.0f), juce::Justification::centredLeft,
               false);
}

void SphereView::paintListener(juce::Graphics& g) const
{
    const auto c = centre;
    g.setColour(ui::colours::text.withAlpha((juce::uint8) 0xBF));
    g.fillEllipse(juce::Rectangle<float>(16.0f, 13.0f).withCentre(c));
    juce::Path nose;
    nose.addTriangle(c.x - 3.5f, c.y + 5.0f, c.x + 3.5f, c.y + 5.0f, c.x, c.y + 11.0f);
    g.fillPath(nose);
    g.fillRoundedRectangle(c.x - 10.5f, c.y - 3.0f, 3.0f, 6.0f, 1.5f);
    g.fillRoundedRectangle(c.x + 7.5f, c.y - 3.0f, 3.0f, 6.0f, 1.5f);
}

void SphereView::paintPanner(juce::Graphics& g, int i, const ob::Params& params, juce::Point<float> position) const
{
    const auto colour = kP[i];
    const int source = i == 1 && params.link ? 0 : i;
    const float dist = juce::jlimit(0.0f, 1.0f, params.panner[source].distance);

    // Trail, oldest first: the newest end is the strongest.
    const auto& trail = trails[i];
    const float n = (float) trail.size();
    for (size_t j = 1; j < trail.size(); ++j)
    {
        const float a = (float) j / n;
        g.setColour(colour.withAlpha(0.5f * a));
        g.drawLine({toScreen(trail[j - 1]), toScreen(trail[j])}, 0.5f + 2.5f * a);
    }

    const auto m = toScreen(position);
    const float s = 9.0f - 3.5f * dist;

    g.setGradientFill(juce::ColourGradient(colour.withAlpha((juce::uint8) 0x8C), m, colour.withAlpha((juce::uint8) 0),
                                           m.translated(3.2f * s, 0.0f), true));
    fillCircle(g, m, 3.2f * s);
    g.setColour(colour.withAlpha(1.0f - 0.45f * dist));
    fillCircle(g, m, s);
    g.setColour(juce::Colour(0xB2FFFFFF));
    fillCircle(g, m - juce::Point<float>(0.25f * s, 0.25f * s), 0.4f * s);

    if (flash[i] > kFlashVisible)
    {
        const float r = s + 26.0f * (1.0f - flash[i]);
        g.setColour(colour.withAlpha(flash[i]));
        g.drawEllipse(m.x - 0.5f - r, m.y - 0.5f - r, 2.0f * r + 1.0f, 2.0f * r + 1.0f, 1.6f);
    }
}

void SphereView::paintText(juce::Graphics& g, const ob::Params& params, float dynReductionDb) const
{
    const float aw = sphereArea().getWidth();
    auto P = juce::Rectangle<float>(aw + 20.0f, 20.0f, juce::jmax((float) getWidth() - 34.0f - aw, 0.0f),
                                    juce::jmax((float) getHeight() - 34.0f, 0.0f));

    for (int i = 0; i < 2; ++i)
    {
        const auto block = P.removeFromTop(62.0f);
        const bool on = audible(params, i);
        const auto colour = on ? kP[i] : kP[i].withAlpha(0.35f);
        const float top = block.getY();
        const float tw = juce::jmax(P.getWidth() - 16.0f, 0.0f);

        g.setColour(colour);
        g.fillEllipse(block.getX(), top + 5.0f, 9.0f, 9.0f);
        g.setFont(ui::uiFont(12.0f, true));
        g.drawText("PANNER " + juce::String(i + 1),
                   juce::Rectangle<float>(block.getX() + 16.0f, top, tw, 20.0f).getIntersection(block),
                   juce::Justification::centredLeft, true);

        const auto lines = describe(i, params);
        g.setColour(on ? ui::colours::dim : ui::colours::dim.withAlpha(0.5f));
        g.setFont(ui::uiFont(10.5f, false));
        g.drawText(lines.first,
                   juce::Rectangle<float>(block.getX() + 16.0f, top + 20.0f, tw, 16.0f).getIntersection(block),
                   juce::Justification::centredLeft, true);
        g.drawText(lines.second,
                   juce::Rectangle<float>(block.getX() + 16.0f, top + 36.0f, tw, 16.0f).getIntersection(block),
                   juce::Justification::centredLeft, true);
    }

    if (params.dyn_place != ob::DynPlace::off)
    {
        float db = dynReductionDb;
        if (!std::isfinite(db))
            db = 0.0f;
        g.setColour(kDyn);
        g.setFont(ui::uiFont(10.5f, true));
        g.drawText("DYNAMICS -" + juce::String(db, 1) + " dB", P.removeFromTop(18.0f), juce::Justification::centredLeft,
                   true);
    }

    g.setColour(ui::colours::dim.withAlpha((juce::uint8) 0xB2));
    g.setFont(ui::uiFont(9.5f, false));
    g.drawFittedText("Drag in the sphere to place Panner " + juce::String(selected() + 1) + ".",
                     P.removeFromBottom(30.0f).toNearestInt(), juce::Justification::bottomLeft, 2);
}

void SphereView::paintGlass(juce::Graphics& g) const
{
    const auto b = getLocalBounds().toFloat();
    const float w = b.getWidth(), h = b.getHeight();
    {
        juce::Graphics::ScopedSaveState saved(g);
        juce::Path clip;
        clip.addRoundedRectangle(b, 6.0f);
        g.reduceClipRegion(clip);
        g.setOpacity(0.3f);
        g.drawImage(art::load(TalvoArt::glass_png, TalvoArt::glass_pngSize), b, juce::RectanglePlacement::stretchToFit);
    }
    g.setGradientFill(juce::ColourGradient(juce::Colour(0x17FFFFFF), 0.0f, 0.0f, juce::Colour(0x00FFFFFF), 0.25f * w,
                                           0.55f * h, false));
    g.fillRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 6.0f);
    g.setColour(juce::Colour(0x0FFFFFFF));
    g.drawRoundedRectangle(0.5f, 0.5f, w - 1.0f, h - 1.0f, 6.0f, 1.0f);
}
