#include "editor/SphereView.h"

#include "editor/SphereBackdrop.h"
#include "editor/SphereText.h"
#include "ui/Layer.h"
#include "ui/Palette.h"
#include "ui/Skin.h"
#include "ui/Type.h"

#include <algorithm>
#include <cmath>

namespace
{
// Exact, except that a stuck non-finite reading counts as unchanged (both draw the same).
bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool same(juce::Point<float> a, juce::Point<float> b) { return same(a.x, b.x) && same(a.y, b.y); }

juce::Point<float> positionOf(const sphere::PannerPicture& p) { return {p.x, p.y}; }

// A marker's radius, its glow's, and the hit ring's centre line while a flash shows.
float markerRadius(const sphere::PannerPicture& p) { return 9.0f - 3.5f * p.distance; }
float glowRadius(float marker) { return 3.2f * marker; }
float ringRadius(float marker, float flash) { return marker + 26.0f * (1.0f - flash); }
constexpr float kRingStroke = 1.6f;
constexpr float kWidestTrail = 3.0f;
} // namespace

SphereView::SphereView(juce::AudioProcessorValueTreeState& parameters, const Published& published)
    : source(parameters, published)
{
    // The panel's dark fill covers every pixel, so nothing under the view needs drawing.
    setOpaque(true);
    setTooltip("Drag to place the selected panner (Shift: finely). In MANUAL it sits exactly there; otherwise "
               "you move the centre of its path. Double-click: back to the middle");
}

// Panner 1 is taken while no callback is set, and for any answer other than 1.
int SphereView::selected() const
{
    const int i = selectedPanner ? selectedPanner() : 0;
    return i == 1 ? 1 : 0;
}

sphere::Picture SphereView::picture() const
{
    sphere::Marks marks;
    for (int i = 0; i < 2; ++i)
    {
        marks.flash[i] = flash[i];
        marks.trail[i] = trailVersion[i];
    }
    marks.selected = selected();
    marks.accent = ui::skinStore().accent;
    return sphere::pictureOf(source.params(), source.readings(), marks);
}

//==============================================================================
bool SphereView::tick(int panner, float x, float p, int hits)
{
    advance(panner, x, p, hits);
    return !changedAreas().isEmpty();
}

void SphereView::advance(int panner, float x, float p, int hits)
{
    if (panner == 0 || panner == 1)
    {
        // A trail of one repeated point has only zero-length segments and draws nothing, however
        // long it is: a panner parked there adds nothing to the picture.
        auto& trail = trails[panner];
        const juce::Point<float> q{x, p};
        const bool still = std::all_of(trail.begin(), trail.end(), [q](juce::Point<float> t) { return same(t, q); });
        if (!still)
            ++trailVersion[panner];

        trail.push_back(q);
        while (trail.size() > kTrailLength)
            trail.pop_front();

        auto& last = lastHits[panner];
        flash[panner] = (last < 0 || last == hits) ? flash[panner] * 0.86f : 0.86f;
        last = hits;
    }
}

juce::Rectangle<int> SphereView::movesArea() const
{
    return sphere::planeBounds(sphere::geometryFor(getWidth(), getHeight()))
        .getSmallestIntegerContainer()
        .getIntersection(getLocalBounds());
}

juce::Rectangle<int> SphereView::marksArea(const sphere::Picture& picture, int panner) const
{
    const auto& p = picture.panner[panner];
    if (p.audible == 0)
        return {};
    const auto geo = sphere::geometryFor(getWidth(), getHeight());
    const auto m = sphere::toScreen(geo, positionOf(p));
    float left = m.x, right = m.x, top = m.y, bottom = m.y;
    for (const auto& t : trails[panner])
    {
        const auto q = sphere::toScreen(geo, t);
        left = juce::jmin(left, q.x);
        right = juce::jmax(right, q.x);
        top = juce::jmin(top, q.y);
        bottom = juce::jmax(bottom, q.y);
    }
    const float s = markerRadius(p);
    float reach = juce::jmax(std::abs(s), std::abs(glowRadius(s)), 0.5f * kWidestTrail);
    if (p.flash > 0.0f)
        reach = juce::jmax(reach, std::abs(ringRadius(s, p.flash)) + 0.5f + 0.5f * kRingStroke);
    // Two pixels more for the edges' antialiasing.
    const auto box = juce::Rectangle<float>::leftTopRightBottom(left, top, right, bottom).expanded(reach + 2.0f);
    if (!(std::isfinite(box.getX()) && std::isfinite(box.getY()) && std::isfinite(box.getRight())
          && std::isfinite(box.getBottom())))
        return movesArea();
    return box.getSmallestIntegerContainer().getIntersection(movesArea());
}

juce::RectangleList<int> SphereView::changedAreas() const
{
    if (!everPainted)
        return getLocalBounds();
    const auto now = picture();
    if (sphere::withMovesOf(painted, now) != now)
        return getLocalBounds();
    juce::RectangleList<int> areas;
    for (int i = 0; i < 2; ++i)
        if (const auto marks = marksArea(now, i);
            sphere::withMovesOf(painted, now, i) != painted || marks != marksShown[i])
            areas.add(marksShown[i].getUnion(marks));
    return areas;
}

//==============================================================================
bool SphereView::inSphere(juce::Point<float> q) const
{
    return sphere::sphereArea(getWidth(), getHeight()).contains(q);
}

bool SphereView::placeable(int panner) const
{
    // A linked Panner 2 follows Panner 1: it cannot be placed, and an empty gesture would only
    // stamp its automation.
    return !(panner == 1 && source.params().link);
}

void SphereView::mouseDown(const juce::MouseEvent& e)
{
    // The second press of a double-click is the reset's (mouseDoubleClick), not a new placement.
    if (drag.active() || e.getNumberOfClicks() > 1 || !inSphere(e.position))
        return;
    const int i = selected();
    if (!placeable(i))
        return;
    // The centre from the settings, not the moving marker's position: a fine drag shifts the
    // centre of the path from where it stands.
    const auto shown = source.params().panner[i];
    drag.begin(i, sphere::toPlane(geometry, e.position), {shown.center, shown.front_back}, e.mods.isShiftDown());
}

void SphereView::mouseDrag(const juce::MouseEvent& e)
{
    // A panner linked meanwhile follows Panner 1 and stays where the link puts it.
    if (drag.active() && placeable(drag.target()))
        drag.move(sphere::toPlane(geometry, e.position), e.mods.isShiftDown());
}

// Called after every release, also one whose press opened no drag; end then does nothing.
void SphereView::mouseUp(const juce::MouseEvent&) { drag.end(); }

// The first press of the pair has already placed the panner in a gesture of its own; this adds a
// second gesture with the defaults.
void SphereView::mouseDoubleClick(const juce::MouseEvent& e)
{
    const int i = selected();
    if (!drag.active() && inSphere(e.position) && placeable(i))
        drag.reset(i);
}

//==============================================================================
void SphereView::paint(juce::Graphics& g)
{
    // Taken first: anything that moves while this paint runs then differs at the next tick. A
    // paint that leaves part of the view out counts only for what it covers, so whatever it
    // left stale still differs at the next tick.
    const auto picture = this->picture();
    const auto clip = g.getClipBounds();
    if (clip.contains(getLocalBounds()))
    {
        painted = picture;
        everPainted = true;
        for (int i = 0; i < 2; ++i)
            marksShown[i] = marksArea(picture, i);
    }
    else if (everPainted)
    {
        // A panner's marks count as painted once a paint covers both where they were and where
        // they are; one that covers less leaves them asking, and what it drew of them is kept
        // among what may still show.
        for (int i = 0; i < 2; ++i)
        {
            const auto marks = marksArea(picture, i);
            if (clip.contains(marksShown[i].getUnion(marks)))
            {
                painted = sphere::withMovesOf(painted, picture, i);
                marksShown[i] = marks;
            }
            else
            {
                marksShown[i] = marksShown[i].getUnion(marks.getIntersection(clip));
            }
        }
    }
    geometry = sphere::geometryFor(getWidth(), getHeight());

    // What does not move (the panel, the sphere's body and back, the floor; its front, rim and the
    // glass on top) depends only on the size, the skin and the display's pixel density, so it is
    // drawn once into two layers at the display's own resolution.
    const auto accent = juce::Colour(picture.accent);
    const float scale = ui::pixelScale(g);
    if (layerSize != getLocalBounds() || layerScale != scale || layerAccent != accent)
    {
        background =
            ui::drawLayer(getWidth(), getHeight(), scale,
                          [this](juce::Graphics& gl) { sphere::paintBackdrop(gl, getWidth(), getHeight(), geometry); });
        glass = ui::drawLayer(getWidth(), getHeight(), scale,
                              [this](juce::Graphics& gl, juce::Image& layer)
                              { sphere::paintFront(gl, layer, getWidth(), getHeight(), geometry); });
        layerSize = getLocalBounds();
        layerScale = scale;
        layerAccent = accent;
    }
    // The cached layer leaves its outermost pixels a shade short of opaque (and at a fractional
    // scale it may end between pixels); an opaque view must cover every one of them.
    g.fillAll(ui::colours::sphereBezel);
    ui::paintLayer(g, background, scale);

    if (picture.panner[1].audible != 0)
        paintPath(g, 1, picture);
    paintPath(g, 0, picture);
    if (picture.directAudible != 0)
        paintDirect(g);
    paintListener(g);
    for (const int i : {1, 0})
        if (picture.panner[i].audible != 0)
            paintPanner(g, i, picture.panner[i]);

    // Laying out the text costs more than drawing it: skipped when a paint leaves it out.
    if (g.clipRegionIntersects(textArea().expanded(4.0f).getSmallestIntegerContainer()))
        paintText(g, picture);
    ui::paintLayer(g, glass, scale);
}

void SphereView::paintPath(juce::Graphics& g, int panner, const sphere::Picture& picture) const
{
    const auto& s = picture.panner[panner];
    const auto points = sphere::pathPreview(geometry, s);
    // Empty in MANUAL, where front() and back() below would have no point to return.
    if (points.empty())
        return;

    // About 25 % alpha when off, 95 % for the selected panner and 55 % for the other; being off
    // outranks being selected.
    const juce::Colour colour = kP[panner].withAlpha(s.audible == 0               ? 0x40 / 255.0f
                                                     : panner == picture.selected ? 0xF2 / 255.0f
                                                                                  : 0x8C / 255.0f);
    g.setColour(colour);
    if (s.path == ob::Path::drift)
    {
        juce::Path dashed;
        const float dashes[]{4.0f, 5.0f};
        // The path preview leaves out the closing point of this ellipse, so closedPolygon supplies
        // the last side. Dashes are 4 px on and 5 px off.
        juce::PathStrokeType(1.4f).createDashedStroke(dashed, sphere::closedPolygon(points), dashes, 2);
        g.fillPath(dashed);
        return;
    }

    // Left open, or an A/B path would get a straight line from B back to A.
    juce::Path path;
    path.startNewSubPath(points.front());
    for (size_t k = 1; k < points.size(); ++k)
        path.lineTo(points[k]);
    // A wide, faint stroke goes under the thin one as a glow; for the selected panner its alpha is
    // 0.95 x 0.35 = 0.33.
    g.setColour(colour.withMultipliedAlpha(0.35f));
    g.strokePath(path, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour(colour);
    g.strokePath(path, juce::PathStrokeType(1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (s.trigger == ob::Trigger::ab)
    {
        g.setFont(ui::uiFont(10.0f, true));
        // Relies on the order of the preview's points: the first is A, the last is B.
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
    const auto m = sphere::toScreen(geometry, {0.0f, -0.45f});
    const float d = 4.95f; // 7 along the diagonals
    // Long and short points take turns around the star: 7 px on the diagonals (4.95 x 1.414) and 3
    // px on the axes. The offsets are pixels, so the star keeps its size when the sphere grows.
    const juce::Point<float> star[]{{d, -d}, {3.0f, 0.0f},  {d, d},   {0.0f, 3.0f},
                                    {-d, d}, {-3.0f, 0.0f}, {-d, -d}, {0.0f, -3.0f}};
    std::vector<juce::Point<float>> points;
    for (const auto& p : star)
        points.push_back(m + p);

    g.setColour(kDirect.withAlpha((juce::uint8) 0xE6));
    g.fillPath(sphere::closedPolygon(points));
    g.setFont(ui::uiFont(9.0f, true));
    g.drawText("DIRECT", juce::Rectangle<float>(m.x + 9.0f, m.y - 7.0f, 60.0f, 14.0f), juce::Justification::centredLeft,
               false);
}

void SphereView::paintListener(juce::Graphics& g) const
{
    const auto c = geometry.centre;
    g.setColour(ui::colours::text.withAlpha((juce::uint8) 0xBF));
    g.fillEllipse(juce::Rectangle<float>(16.0f, 13.0f).withCentre(c));
    juce::Path nose;
    // The nose points down the screen because the front of the floor is the side nearer the
    // viewer, drawn below the centre.
    nose.addTriangle(c.x - 3.5f, c.y + 5.0f, c.x + 3.5f, c.y + 5.0f, c.x, c.y + 11.0f);
    g.fillPath(nose);
    // The ears reach from 7.5 to 10.5 px either side of the centre and overlap the 8 px half-width
    // of the head, which leaves no gap.
    g.fillRoundedRectangle(c.x - 10.5f, c.y - 3.0f, 3.0f, 6.0f, 1.5f);
    g.fillRoundedRectangle(c.x + 7.5f, c.y - 3.0f, 3.0f, 6.0f, 1.5f);
}

void SphereView::paintPanner(juce::Graphics& g, int i, const sphere::PannerPicture& p) const
{
    const auto colour = kP[i];
    const float dist = p.distance;

    // Trail, oldest first: the newest end is the strongest.
    const auto& trail = trails[i];
    const float n = (float) trail.size();
    for (size_t j = 1; j < trail.size(); ++j)
    {
        const float a = (float) j / n;
        g.setColour(colour.withAlpha(0.5f * a));
        g.drawLine({sphere::toScreen(geometry, trail[j - 1]), sphere::toScreen(geometry, trail[j])},
                   0.5f + (kWidestTrail - 0.5f) * a);
    }

    const auto m = sphere::toScreen(geometry, positionOf(p));
    const float s = markerRadius(p);

    g.setGradientFill(juce::ColourGradient(colour.withAlpha((juce::uint8) 0x8C), m, colour.withAlpha((juce::uint8) 0),
                                           m.translated(glowRadius(s), 0.0f), true));
    sphere::fillCircle(g, m, glowRadius(s));
    g.setColour(colour.withAlpha(1.0f - 0.45f * dist));
    sphere::fillCircle(g, m, s);
    g.setColour(ui::colours::markerGlint);
    sphere::fillCircle(g, m - juce::Point<float>(0.25f * s, 0.25f * s), 0.4f * s);

    if (p.flash > 0.0f)
    {
        const float r = ringRadius(s, p.flash);
        g.setColour(colour.withAlpha(p.flash));
        g.drawEllipse(m.x - 0.5f - r, m.y - 0.5f - r, 2.0f * r + 1.0f, 2.0f * r + 1.0f, kRingStroke);
    }
}

juce::Rectangle<float> SphereView::textArea() const
{
    const float aw = sphere::sphereArea(getWidth(), getHeight()).getWidth();
    return {aw + 20.0f, 20.0f, juce::jmax((float) getWidth() - 34.0f - aw, 0.0f),
            juce::jmax((float) getHeight() - 34.0f, 0.0f)};
}

void SphereView::paintText(juce::Graphics& g, const sphere::Picture& picture) const
{
    auto P = textArea();

    for (int i = 0; i < 2; ++i)
    {
        const auto block = P.removeFromTop(62.0f);
        const bool on = picture.panner[i].audible != 0;
        const auto colour = on ? kP[i] : kP[i].withAlpha(0.35f);
        const float top = block.getY();
        const float tw = juce::jmax(P.getWidth() - 16.0f, 0.0f);

        g.setColour(colour);
        g.fillEllipse(block.getX(), top + 5.0f, 9.0f, 9.0f);
        g.setFont(ui::uiFont(12.0f, true));
        g.drawText("PANNER " + juce::String(i + 1),
                   juce::Rectangle<float>(block.getX() + 16.0f, top, tw, 20.0f).getIntersection(block),
                   juce::Justification::centredLeft, true);

        const auto lines = sphere::describe(picture.panner[i]);
        g.setColour(on ? ui::colours::dim : ui::colours::dim.withAlpha(0.5f));
        g.setFont(ui::uiFont(10.5f, false));
        g.drawText(lines.first,
                   juce::Rectangle<float>(block.getX() + 16.0f, top + 20.0f, tw, 16.0f).getIntersection(block),
                   juce::Justification::centredLeft, true);
        g.drawText(lines.second,
                   juce::Rectangle<float>(block.getX() + 16.0f, top + 36.0f, tw, 16.0f).getIntersection(block),
                   juce::Justification::centredLeft, true);
    }

    if (picture.dynamicsPlaced != 0)
    {
        g.setColour(kDyn);
        g.setFont(ui::uiFont(10.5f, true));
        g.drawText("DYNAMICS -" + juce::String(picture.dynReductionDb, 1) + " dB", P.removeFromTop(18.0f),
                   juce::Justification::centredLeft, true);
    }

    g.setColour(ui::colours::dim.withAlpha((juce::uint8) 0xB2));
    g.setFont(ui::uiFont(9.5f, false));
    g.drawFittedText(sphere::dragHint(picture.selected), P.removeFromBottom(30.0f).toNearestInt(),
                     juce::Justification::bottomLeft, 2);
}
