// The sphere view: placing a panner by dragging, trails, hit flashes, the text panel, and a
// marker that sits where the processed sound is.
#include "editor/SphereText.h"
#include "editor/SphereView.h"
#include "processor/GyrelProcessor.h"
#include "ui/Palette.h"
#include "ui/Skin.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace
{
using sphere::kSinTilt;

struct Sphere : testing::Test
{
    void SetUp() override
    {
        ui::installEditorSkin();
        view.selectedPanner = [this] { return selected; };
        view.setSize(800, 356);
        render(); // the geometry comes from the last paint
    }

    juce::Image render() { return uitest::renderComponent(view); }

    void set(const juce::String& id, float value) { ASSERT_TRUE(params::setPlain(proc.apvts, id, value)) << id; }
    float raw(const juce::String& id) { return proc.apvts.getRawParameterValue(id)->load(); }

    void press(juce::Point<float> at)
    {
        view.mouseDown(uitest::mouseAt(view, at.x, at.y));
        view.mouseUp(uitest::mouseAt(view, at.x, at.y));
    }

    GyrelProcessor proc;
    SphereView view{proc.apvts, proc};
    int selected = 0;
};
} // namespace

TEST_F(Sphere, PressMapsOntoCentreAndFrontBackWithinOneGesture)
{
    const auto c = view.geometry.centre;
    const float R = view.geometry.radius;
    ASSERT_GT(R, 100.0f);

    struct Case
    {
        float dx, dy; // in units of R across and R x sin(tilt) up
        float center, frontBack;
    };
    const Case cases[]{
        {0.0f, 0.0f, 0.0f, 0.0f},       {1.0f, 0.0f, 100.0f, 0.0f}, {1.5f, 0.0f, 100.0f, 0.0f},
        {-1.6f, 0.0f, -100.0f, 0.0f},   {0.0f, 1.0f, 0.0f, 100.0f}, {-0.5f, 0.5f, -50.0f, 50.0f},
        {0.25f, -1.3f, 25.0f, -100.0f},
    };
    uitest::ParameterSpy centre(*proc.apvts.getParameter("p1_center"));
    uitest::ParameterSpy frontBack(*proc.apvts.getParameter("p1_front_back"));
    int presses = 0;
    for (const auto& k : cases)
    {
        SCOPED_TRACE(juce::String(k.dx) + ", " + juce::String(k.dy));
        set("p1_center", 37.0f);
        set("p1_front_back", -37.0f);
        press({c.x + k.dx * R, c.y - k.dy * kSinTilt * R});
        ++presses;
        EXPECT_NEAR(raw("p1_center"), k.center, 0.051f);
        EXPECT_NEAR(raw("p1_front_back"), k.frontBack, 0.051f);
        EXPECT_EQ(centre.begins, presses);
        EXPECT_EQ(centre.ends, presses);
        EXPECT_EQ(frontBack.begins, presses);
        EXPECT_EQ(frontBack.ends, presses);
    }
    EXPECT_FALSE(view.dragging());
    EXPECT_EQ(raw("p2_center"), 0.0f);
}

TEST_F(Sphere, ADragIsOneGestureOnThePannerItStartedOn)
{
    selected = 1;
    const auto c = view.geometry.centre;
    const float R = view.geometry.radius;
    uitest::ParameterSpy spy(*proc.apvts.getParameter("p2_center"));

    view.mouseDown(uitest::mouseAt(view, c.x, c.y));
    view.mouseDrag(uitest::mouseAt(view, c.x + 0.4f * R, c.y));
    EXPECT_NEAR(raw("p2_center"), 40.0f, 0.051f);
    view.mouseDrag(uitest::mouseAt(view, c.x + 3.0f * R, c.y + 3.0f * R)); // far outside the view
    EXPECT_EQ(raw("p2_center"), 100.0f);
    EXPECT_EQ(raw("p2_front_back"), -100.0f);
    selected = 0; // a change of tab mid-drag keeps the drag on the panner it started on
    view.mouseDrag(uitest::mouseAt(view, c.x - 0.2f * R, c.y));
    EXPECT_NEAR(raw("p2_center"), -20.0f, 0.051f);
    view.mouseUp(uitest::mouseAt(view, c.x + 3.0f * R, c.y));

    EXPECT_EQ(spy.begins, 1);
    EXPECT_EQ(spy.ends, 1);
    EXPECT_EQ(raw("p1_center"), 0.0f);

    // A view closed mid-drag still ends its gesture.
    {
        SphereView other(proc.apvts, proc);
        other.selectedPanner = [] { return 1; };
        other.setSize(800, 356);
        uitest::renderComponent(other);
        other.mouseDown(uitest::mouseAt(other, c.x, c.y));
        EXPECT_EQ(spy.begins, 2);
    }
    EXPECT_EQ(spy.ends, 2);
}

TEST_F(Sphere, APressOutsideTheSphereAreaBeginsNoGesture)
{
    // The sphere area is the left 66 % of the view inside a 10 px margin: x 10 .. 524.8, y 10 .. 346.
    const juce::Point<float> outside[]{
        {700.0f, 150.0f}, {525.0f, 150.0f}, {9.5f, 150.0f}, {200.0f, 5.0f}, {200.0f, 346.0f}};
    uitest::ParameterSpy spy(*proc.apvts.getParameter("p1_center"));
    for (const auto& q : outside)
    {
        SCOPED_TRACE(q.toString());
        view.mouseDown(uitest::mouseAt(view, q.x, q.y));
        EXPECT_FALSE(view.dragging());
        view.mouseDrag(uitest::mouseAt(view, view.geometry.centre.x + 50.0f, view.geometry.centre.y));
        view.mouseUp(uitest::mouseAt(view, q.x, q.y));
    }
    EXPECT_EQ(spy.begins + spy.ends + spy.changes, 0);

    // Just inside the corner counts.
    press({10.0f, 10.0f});
    EXPECT_EQ(spy.begins, 1);
    EXPECT_EQ(raw("p1_center"), -100.0f);
}

TEST_F(Sphere, ALinkedPanner2CannotBePlaced)
{
    selected = 1;
    const auto target = view.geometry.centre + juce::Point<float>(0.5f * view.geometry.radius, 0.0f);
    uitest::ParameterSpy spy(*proc.apvts.getParameter("p2_center"));

    set("link", 1.0f);
    press(target);
    EXPECT_EQ(raw("p2_center"), 0.0f);
    EXPECT_EQ(raw("p1_center"), 0.0f);
    EXPECT_EQ(spy.begins + spy.ends + spy.changes, 0);

    set("link", 0.0f);
    press(target);
    EXPECT_NEAR(raw("p2_center"), 50.0f, 0.051f);

    // Linked mid-drag, Panner 2 stays where the drag left it, and its gesture still ends.
    const auto c = view.geometry.centre;
    view.mouseDown(uitest::mouseAt(view, c.x, c.y));
    EXPECT_EQ(raw("p2_center"), 0.0f);
    set("link", 1.0f);
    view.mouseDrag(uitest::mouseAt(view, target.x, target.y));
    EXPECT_EQ(raw("p2_center"), 0.0f);
    view.mouseUp(uitest::mouseAt(view, target.x, target.y));
    EXPECT_EQ(spy.begins, 2);
    EXPECT_EQ(spy.ends, 2);
}

TEST_F(Sphere, TrailsKeepTheNewest48Points)
{
    for (int k = 0; k < 100; ++k)
    {
        view.tick(0, 0.01f * (float) k, -0.5f, 0);
        ASSERT_LE(view.trails[0].size(), 48u);
    }
    ASSERT_EQ(view.trails[0].size(), 48u);
    EXPECT_FLOAT_EQ(view.trails[0].front().x, 0.52f);
    EXPECT_FLOAT_EQ(view.trails[0].back().x, 0.99f);
    EXPECT_TRUE(view.trails[1].empty());

    view.tick(2, 0.0f, 0.0f, 0); // no such panner
    EXPECT_TRUE(view.trails[1].empty());
}

TEST_F(Sphere, AHitFlashIsDrawnOn18FurtherTicksAndNotThe19th)
{
    // Differences between a paint with the flash and one without show whether the ring is drawn.
    auto ringDrawn = [this]
    {
        const auto with = render();
        const float kept = view.flash[0];
        view.flash[0] = 0.0f;
        const auto without = render();
        view.flash[0] = kept;
        return uitest::differingPixels(with, without) > 0;
    };

    view.tick(0, 0.3f, 0.2f, 5); // first look at the count: no flash
    EXPECT_FALSE(ringDrawn());
    view.tick(0, 0.3f, 0.2f, 6);
    EXPECT_FLOAT_EQ(view.flash[0], 0.86f);
    EXPECT_TRUE(ringDrawn());
    for (int k = 1; k <= 18; ++k)
    {
        view.tick(0, 0.3f, 0.2f, 6);
        EXPECT_TRUE(ringDrawn()) << "further tick " << k;
    }
    view.tick(0, 0.3f, 0.2f, 6);
    EXPECT_FALSE(ringDrawn()) << "further tick 19";

    // Panner 1 off: no marker, so no ring either.
    view.tick(0, 0.3f, 0.2f, 7);
    set("level_p1", -60.0f);
    EXPECT_FALSE(ringDrawn());
}

// The editor repaints only when a tick says the picture may change. Whenever it says not, a paint
// must come out pixel for pixel as the last one did.
struct SphereRepaint : Sphere
{
    // Both ticks as the editor runs them, then a paint if either asked for one.
    bool step()
    {
        bool changed = false;
        for (int i = 0; i < 2; ++i)
            changed |= view.tick(i, proc.posX[i].load(), proc.posY[i].load(), proc.hits[i].load());
        const auto now = render();
        if (!changed)
        {
            EXPECT_TRUE(samePixels(now, last)) << "the tick declined a repaint that would have drawn differently";
        }
        last = now;
        return changed;
    }

    // Ticks until the view stops asking for repaints; returns how many ticks asked.
    int settle()
    {
        int asked = 0;
        while (asked < 200 && step())
            ++asked;
        return asked;
    }

    static bool samePixels(const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;
        const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly),
            db(b, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp(da.getLinePointer(y), db.getLinePointer(y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
                return false;
        return true;
    }

    juce::Image last = render();
};

TEST_F(SphereRepaint, AtRestNothingIsRepaintedAndEveryVisibleChangeIs)
{
    set("level_p2", -6.0f);
    set("p1_mode", 1.0f);
    // The changed settings ask for one paint; a trail of one resting point draws nothing, so
    // filling it with that point asks for none.
    EXPECT_EQ(settle(), 1);
    for (int k = 0; k < 5; ++k)
        EXPECT_FALSE(step());

    struct Case
    {
        const char* what;
        std::function<void()> change;
        bool repaints;
    };
    const std::vector<Case> cases{
        {"panner 1 moves", [this] { proc.posX[0] = 0.4f; }, true},
        {"panner 2 moves", [this] { proc.posY[1] = -0.3f; }, true},
        {"panner 1's width", [this] { set("p1_width", 30.0f); }, true},
        {"panner 2's path", [this] { set("p2_path", 2.0f); }, true},
        {"selected panner", [this] { selected = 1; }, true},
        {"link", [this] { set("link", 1.0f); }, true},
        {"panner 1's distance", [this] { set("p1_distance", 80.0f); }, true},
        {"host tempo, which sets only a Sync rate and draws nothing", [this] { proc.hostBpm = 97.0f; }, false},
        {"dynamics placed", [this] { set("dyn_place", 3.0f); }, true},
        {"gain reduction", [this] { proc.dynReductionDb = 2.5f; }, true},
        {"direct signal on", [this] { set("level_direct", -12.0f); }, true},
        {"panner 2 switched off", [this] { set("level_p2", -60.0f); }, true},
        {"a panner that is off moves", [this] { proc.posX[1] = 0.9f; }, false},
        {"the mix, which the view does not show", [this] { set("mix", 50.0f); }, false},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        k.change();
        EXPECT_EQ(step(), k.repaints);
        settle();
        EXPECT_FALSE(step());
    }
}

TEST_F(SphereRepaint, AHitRepaintsUntilItsFlashHasGone)
{
    set("p1_mode", 3.0f);
    proc.hits[0] = 3;
    settle();

    // The tick that sees the hit and 18 more draw the ring, a 19th clears it; then all is still.
    proc.hits[0] = 4;
    EXPECT_EQ(settle(), 20);
    EXPECT_LE(view.flash[0], 0.05f);
    EXPECT_GT(view.flash[0], 0.0f);

    // A hit on a panner that is off draws nothing.
    set("level_p2", -60.0f);
    proc.hits[1] = 9;
    settle();
    proc.hits[1] = 10;
    EXPECT_FALSE(step());
    EXPECT_FLOAT_EQ(view.flash[1], 0.86f);
}

TEST_F(Sphere, EveryPixelIsCoveredSoTheViewCanBeOpaque)
{
    // An opaque view is drawn over whatever was on screen: nothing of it may show through, at
    // any pixel density, also where the cached layer ends between pixels.
    EXPECT_TRUE(view.isOpaque());
    for (const float scale : {1.0f, 1.25f, 1.5f, 2.0f})
    {
        SCOPED_TRACE(scale);
        view.setSize(803, 357);
        const int w = (int) (803.0f * scale), h = (int) (357.0f * scale); // whole pixels inside the view
        auto over = [&](juce::Colour background)
        {
            return uitest::render(w, h, background,
                                  [&](juce::Graphics& g)
                                  {
                                      g.addTransform(juce::AffineTransform::scale(scale));
                                      view.paintEntireComponent(g, false);
                                  });
        };
        EXPECT_EQ(uitest::differingPixels(over(juce::Colours::red), over(juce::Colours::blue)), 0);
    }
}

TEST_F(Sphere, TheTextPanelSaysWhatEachPannerDoes)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        int panner;
        const char* first;
        const char* second;
    };
    const std::vector<Case> cases{
        {"free, slow", {{"p1_mode", 1}, {"p1_rate", 0.25f}}, 0, "SWING, FREE", "0.25 Hz"},
        {"free, fast", {{"p1_mode", 1}, {"p1_rate", 2.0f}, {"p1_path", 2}}, 0, "FIGURE 8, FREE", "2.0 Hz"},
        {"sync", {{"p1_mode", 0}, {"p1_div", 5}, {"p1_path", 1}}, 0, "GYREL, SYNC", "1/4 per cycle"},
        {"sync, triplet", {{"p1_div", 1}, {"p1_path", 3}}, 0, "DRIFT, SYNC", "1/8T per cycle"},
        {"input", {{"p1_mode", 2}}, 0, "SWING, INPUT", "louder = towards B"},
        {"manual", {{"p1_mode", 3}}, 0, "MANUAL, standing still", ""},
        {"panner 1 off", {{"level_p1", -60.0f}}, 0, "Off (turn up in the mixer)", ""},
        {"panner 2 off by default", {}, 1, "Off (turn up in the mixer)", ""},
        {"panner 2 on", {{"level_p2", -6.0f}, {"p2_mode", 0}, {"p2_div", 11}}, 1, "GYREL, SYNC", "8 bars per cycle"},
        {"panner 2 linked shows Panner 1's motion",
         {{"level_p2", -6.0f}, {"link", 1}, {"p1_mode", 1}, {"p2_mode", 3}},
         1,
         "SWING, FREE",
         "LINKED: mirrors Panner 1"},
        {"linked but off", {{"link", 1}}, 1, "Off (turn up in the mixer)", ""},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        for (auto* param : proc.getParameters())
            param->setValueNotifyingHost(param->getDefaultValue());
        for (const auto& [id, v] : k.settings)
            set(id, v);
        const auto lines = sphere::describe(view.picture().panner[k.panner]);
        EXPECT_EQ(lines.first, k.first);
        EXPECT_EQ(lines.second, k.second);
    }
}

TEST_F(Sphere, APaintAfterAResizeOrAtAnotherPixelDensityMatchesAFreshView)
{
    // The unmoving layers are kept between paints; they must follow the size and the scale.
    auto paintAt = [](SphereView& v, float scale)
    {
        return uitest::render(juce::roundToInt((float) v.getWidth() * scale),
                              juce::roundToInt((float) v.getHeight() * scale), juce::Colours::black,
                              [&](juce::Graphics& g)
                              {
                                  g.addTransform(juce::AffineTransform::scale(scale));
                                  v.paintEntireComponent(g, false);
                              });
    };
    struct Case
    {
        int w, h;
        float scale;
    };
    for (const auto& k : {Case{600, 300, 1.0f}, Case{600, 300, 2.0f}, Case{800, 356, 1.5f}})
    {
        SCOPED_TRACE(juce::String(k.w) + " x " + juce::String(k.h) + " @ " + juce::String(k.scale));
        view.setSize(k.w, k.h);
        const auto reused = paintAt(view, k.scale);
        SphereView fresh(proc.apvts, proc);
        fresh.setSize(k.w, k.h);
        EXPECT_EQ(uitest::differingPixels(reused, paintAt(fresh, k.scale)), 0);
    }
}

TEST_F(Sphere, PathPreviewsRunFromAToBAndMirrorWhenLinked)
{
    auto preview = [this](int panner) { return sphere::pathPreview(view.geometry, view.picture().panner[panner]); };
    auto near = [this](juce::Point<float> drawn, juce::Point<float> plane)
    { return drawn.getDistanceFrom(sphere::toScreen(view.geometry, plane)) < 0.01f; };

    // SWING at full width: a quarter cycle before the offset is hard left, a quarter after hard right.
    set("p1_mode", 1.0f);
    set("p1_width", 100.0f);
    set("p1_trigger", 2.0f);
    for (const bool reverse : {false, true})
    {
        SCOPED_TRACE(reverse ? "reversed" : "forward");
        set("p1_reverse", reverse ? 1.0f : 0.0f);
        const auto points = preview(0);
        ASSERT_EQ(points.size(), 201u);
        const float a = reverse ? 1.0f : -1.0f;
        EXPECT_TRUE(near(points.front(), {a, 0.0f}));
        EXPECT_TRUE(near(points.back(), {-a, 0.0f}));
    }

    // Linked, Panner 2 runs Panner 1's path reflected through Panner 1's centre (0.3, -0.2):
    // at phase 0 SWING sits half its depth in front, (0.3, -0.35), and the mirror behind.
    set("p1_trigger", 0.0f);
    set("p1_reverse", 0.0f);
    set("p1_width", 40.0f);
    set("p1_depth", 30.0f);
    set("p1_center", 30.0f);
    set("p1_front_back", -20.0f);
    set("p2_path", 2.0f);
    set("link", 1.0f);
    EXPECT_TRUE(near(preview(0).front(), {0.3f, -0.35f}));
    EXPECT_TRUE(near(preview(1).front(), {0.3f, -0.05f}));
    EXPECT_EQ(preview(1).size(), 201u);

    set("p1_mode", 3.0f);
    EXPECT_TRUE(preview(0).empty());
    EXPECT_TRUE(preview(1).empty());
}

TEST_F(Sphere, TheMarkerIsDrawnWhereTheSoundIs)
{
    // Panner 1 swings left and right once a second; Panner 2 and the direct signal are off.
    set("p1_mode", 1.0f);
    set("p1_rate", 1.0f);
    set("p1_width", 100.0f);
    selected = 1; // Panner 1's path then draws in a paler tint than its marker
    constexpr int block = 480;
    proc.prepareToPlay(48000.0, block);

    // Centre of the marker's opaque core, found by its colour in the picture.
    auto drawnMarker = [this]
    {
        view.tick(0, proc.posX[0].load(), proc.posY[0].load(), proc.hits[0].load());
        const auto img = render();
        const auto want = kP[0];
        double sx = 0.0, sy = 0.0;
        int n = 0;
        for (int y = 0; y < img.getHeight(); ++y)
            for (int x = 0; x < 525; ++x) // the sphere, not the text panel
            {
                const auto p = img.getPixelAt(x, y);
                if (std::abs(p.getRed() - want.getRed()) < 20 && std::abs(p.getGreen() - want.getGreen()) < 20
                    && std::abs(p.getBlue() - want.getBlue()) < 20)
                {
                    sx += x + 0.5;
                    sy += y + 0.5;
                    ++n;
                }
            }
        EXPECT_GT(n, 100);
        return juce::Point<float>((float) (sx / juce::jmax(n, 1)), (float) (sy / juce::jmax(n, 1)));
    };

    juce::AudioBuffer<float> io(2, block);
    juce::MidiBuffer midi;
    struct Moment
    {
        float balanceDb; // right over left, over the block's last quarter
        juce::Point<float> marker;
    };
    std::vector<Moment> moments;
    for (int b = 0, t = 0; b < 300 && moments.size() < 2; ++b)
    {
        for (int i = 0; i < block; ++i, ++t)
            for (int ch = 0; ch < 2; ++ch)
                io.setSample(ch, i, 0.25f * std::sin(0.0575f * (float) t));
        proc.processBlock(io, midi);

        // Take one moment well to the left, then one well to the right.
        const float x = proc.posX[0].load();
        if ((moments.empty() && x < -0.7f) || (moments.size() == 1 && x > 0.7f))
        {
            const float left = io.getRMSLevel(0, block * 3 / 4, block / 4);
            const float right = io.getRMSLevel(1, block * 3 / 4, block / 4);
            const auto marker = drawnMarker();
            EXPECT_LT(marker.getDistanceFrom(sphere::toScreen(view.geometry, {x, proc.posY[0].load()})), 2.0f);
            moments.push_back({juce::Decibels::gainToDecibels(right / left), marker});
        }
    }
    ASSERT_EQ(moments.size(), 2u);

    for (const auto& m : moments)
    {
        SCOPED_TRACE(m.balanceDb);
        EXPECT_GT(std::abs(m.balanceDb), 3.0f);
        // The louder channel's side of the sphere.
        EXPECT_EQ(m.balanceDb > 0.0f, m.marker.x > view.geometry.centre.x);
    }
    // From left to right, in sound and in picture.
    EXPECT_GT(moments[1].balanceDb, moments[0].balanceDb);
    EXPECT_GT(moments[1].marker.x, moments[0].marker.x + 0.5f * view.geometry.radius);
}

TEST_F(Sphere, ShiftMovesThePannerAnEighthAsFarAndNeitherPressingNorReleasingItJumps)
{
    const auto c = view.geometry.centre;
    const float R = view.geometry.radius;
    uitest::ParameterSpy centre(*proc.apvts.getParameter("p1_center"));
    uitest::ParameterSpy frontBack(*proc.apvts.getParameter("p1_front_back"));
    const auto shift = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);

    // Each step drags to (dx x R, dy x R x sin(tilt) up) from the sphere's centre.
    struct Step
    {
        float dx, dy;
        bool fine;
        float center, frontBack;
    };
    const Step steps[]{
        {0.2f, 0.0f, false, 20.0f, 0.0f},    // a plain press goes where the mouse is
        {0.4f, 0.2f, false, 40.0f, 20.0f},   // and a plain drag follows it
        {0.4f, 0.2f, true, 40.0f, 20.0f},    // Shift pressed: no jump
        {1.2f, -0.6f, true, 50.0f, 10.0f},   // 0.8 R to the right and down moves an eighth as far
        {1.2f, -0.6f, false, 50.0f, 10.0f},  // Shift released: no jump either
        {1.4f, -0.6f, false, 70.0f, 10.0f},  // full speed again, from where the panner is
        {3.0f, -0.6f, false, 100.0f, 10.0f}, // limited to the edge
        {3.0f, -0.6f, true, 100.0f, 10.0f},  {2.2f, -0.6f, true, 90.0f, 10.0f}, // and fine from the edge back in
    };
    for (size_t k = 0; k < std::size(steps); ++k)
    {
        const auto& s = steps[k];
        SCOPED_TRACE("step " + juce::String((int) k));
        const auto e =
            uitest::mouseAt(view, c.x + s.dx * R, c.y - s.dy * kSinTilt * R, s.fine ? shift : juce::ModifierKeys());
        if (k == 0)
            view.mouseDown(e);
        else
            view.mouseDrag(e);
        EXPECT_NEAR(raw("p1_center"), s.center, 0.051f);
        EXPECT_NEAR(raw("p1_front_back"), s.frontBack, 0.051f);
    }
    view.mouseUp(uitest::mouseAt(view, c.x, c.y));

    // A press with Shift held leaves the panner where it is and moves it finely from there.
    view.mouseDown(uitest::mouseAt(view, c.x - 0.5f * R, c.y, shift));
    EXPECT_NEAR(raw("p1_center"), 90.0f, 0.051f);
    view.mouseDrag(uitest::mouseAt(view, c.x - 1.3f * R, c.y, shift));
    EXPECT_NEAR(raw("p1_center"), 80.0f, 0.051f);
    EXPECT_NEAR(raw("p1_front_back"), 10.0f, 0.051f);
    view.mouseUp(uitest::mouseAt(view, c.x, c.y));

    for (const auto* spy : {&centre, &frontBack})
    {
        EXPECT_EQ(spy->begins, 2);
        EXPECT_EQ(spy->ends, 2);
    }
}

TEST_F(Sphere, ADoubleClickPutsTheShownPannerBackToItsDefaultsInOneGesture)
{
    const auto c = view.geometry.centre;
    const float R = view.geometry.radius;
    const float defaultCentre[2]{params::def(params::PannerParam::center).defaults[0],
                                 params::def(params::PannerParam::center).defaults[1]};
    const float defaultFrontBack[2]{params::def(params::PannerParam::frontBack).defaults[0],
                                    params::def(params::PannerParam::frontBack).defaults[1]};

    // The events a double-click delivers; the second press must not place the panner again.
    auto doubleClick = [this](juce::Point<float> at)
    {
        view.mouseDown(uitest::mouseAt(view, at.x, at.y));
        view.mouseUp(uitest::mouseAt(view, at.x, at.y));
        view.mouseDown(uitest::mouseAt(view, at.x, at.y, {}, 2));
        EXPECT_FALSE(view.dragging());
        view.mouseDoubleClick(uitest::mouseAt(view, at.x, at.y, {}, 2));
        view.mouseUp(uitest::mouseAt(view, at.x, at.y, {}, 2));
    };

    struct Case
    {
        const char* what;
        int shown;
        bool linked;
        juce::Point<float> at;
        bool resets;
    };
    const Case cases[]{
        {"panner 1", 0, false, {c.x + 0.5f * R, c.y}, true},
        {"panner 2", 1, false, {c.x - 0.3f * R, c.y + 0.2f * R}, true},
        {"a linked panner 2 is not placed", 1, true, {c.x, c.y}, false},
        {"on the text panel", 0, false, {700.0f, 150.0f}, false},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        for (int i = 0; i < 2; ++i)
        {
            set(params::id(i, params::PannerParam::center), 37.0f);
            set(params::id(i, params::PannerParam::frontBack), -37.0f);
        }
        set("link", k.linked ? 1.0f : 0.0f);
        selected = k.shown;
        const int other = 1 - k.shown;
        uitest::ParameterSpy centre(*proc.apvts.getParameter(params::id(k.shown, params::PannerParam::center)));
        uitest::ParameterSpy frontBack(*proc.apvts.getParameter(params::id(k.shown, params::PannerParam::frontBack)));

        doubleClick(k.at);

        EXPECT_EQ(raw(params::id(k.shown, params::PannerParam::center)), k.resets ? defaultCentre[k.shown] : 37.0f);
        EXPECT_EQ(raw(params::id(k.shown, params::PannerParam::frontBack)),
                  k.resets ? defaultFrontBack[k.shown] : -37.0f);
        EXPECT_EQ(raw(params::id(other, params::PannerParam::center)), 37.0f);
        // The first click places the panner (one gesture), the double-click resets it (one more).
        for (const auto* spy : {&centre, &frontBack})
        {
            EXPECT_EQ(spy->begins, spy->ends);
            EXPECT_EQ(spy->begins, k.resets ? 2 : 0);
        }
    }
}

TEST_F(SphereRepaint, EveryParameterThatChangesThePictureRepaints)
{
    // Both panners, the direct signal and the dynamics line shown, so that most settings show.
    set("level_p2", -6.0f);
    set("level_direct", -6.0f);
    set("dyn_place", 1.0f);
    set("p1_mode", 1.0f);
    set("p2_trigger", 2.0f);
    settle();

    // step() fails whenever a declined repaint would have drawn differently.
    int repainted = 0;
    for (auto* param : proc.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(param);
        ASSERT_NE(ranged, nullptr);
        SCOPED_TRACE(ranged->getParameterID());
        const float was = ranged->getValue();
        ranged->setValueNotifyingHost(was < 0.5f ? 0.8f : 0.2f);
        repainted += step();
        settle();
        EXPECT_FALSE(step());
        ranged->setValueNotifyingHost(was);
        settle();
    }
    // The placement, path, shape, speed and marker settings of both panners, the levels, link,
    // and the dynamics placement at least.
    EXPECT_GE(repainted, 25);
}

TEST_F(SphereRepaint, AMoveAsksForTheSphereAloneAndEveryChangedPixelLiesInIt)
{
    set("level_p2", -6.0f);
    set("p1_mode", 1.0f);
    set("dyn_place", 3.0f);
    settle();

    struct Case
    {
        const char* what;
        std::function<void()> change;
        bool wholeView;
    };
    const std::vector<Case> cases{
        {"panner 1 moves to the nearest rim", [this] { proc.posY[0] = -1.0f; }, false},
        {"panner 2 moves to the far right", [this] { proc.posX[1] = 1.0f; }, false},
        {"a hit on panner 1", [this] { ++proc.hits[0]; }, false},
        {"gain reduction, which the text shows", [this] { proc.dynReductionDb = 4.0f; }, true},
        {"panner 1's path", [this] { set("p1_path", 2.0f); }, true},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        k.change();
        for (int i = 0; i < 2; ++i)
            view.tick(i, proc.posX[i].load(), proc.posY[i].load(), proc.hits[i].load());
        const auto area = view.changedArea();
        EXPECT_EQ(area == view.getLocalBounds(), k.wholeView);
        if (!k.wholeView)
        {
            EXPECT_LT(area.getWidth(), view.getWidth() * 2 / 3);
        }

        const auto areas = view.changedAreas();
        const auto before = last;
        last = render();
        EXPECT_EQ(uitest::countPixels(last, view.getLocalBounds(),
                                      [&](juce::Colour c, int x, int y)
                                      { return c != before.getPixelAt(x, y) && !areas.containsPoint(x, y); }),
                  0);
        settle();
    }

    // A paint that covers only the sphere while the text has changed leaves the text to the next
    // paint: the view still asks for all of itself.
    proc.dynReductionDb = 7.0f;
    ++proc.hits[0];
    for (int i = 0; i < 2; ++i)
        view.tick(i, proc.posX[i].load(), proc.posY[i].load(), proc.hits[i].load());
    ASSERT_EQ(view.changedArea(), view.getLocalBounds());
    juce::Image partial(juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    {
        juce::Graphics g(partial);
        g.reduceClipRegion(view.getLocalBounds().withWidth(view.getWidth() * 2 / 3));
        view.paintEntireComponent(g, false);
    }
    EXPECT_EQ(view.changedArea(), view.getLocalBounds());
}

TEST_F(SphereRepaint, PaintingOnlyTheAskedForAreasGivesTheWholePicture)
{
    // Both panners moving on their own paths, one taking hits: each tick's repaint, painted over
    // what was on screen, must come out as a paint of the whole view would. JUCE rounds an
    // antialiased edge that crosses a clip's side by a level or so; anything left stale differs
    // by far more.
    set("level_p2", -6.0f);
    set("p1_mode", 3.0f);
    set("p2_mode", 3.0f);
    settle();
    juce::Image screen = last.createCopy();
    const auto paintAsked = [&](const juce::RectangleList<int>& areas)
    {
        juce::Graphics g(screen);
        g.reduceClipRegion(areas);
        view.paintEntireComponent(g, false);
    };
    const auto differing = [&]
    {
        const auto whole = render();
        return uitest::countPixels(whole, view.getLocalBounds(),
                                   [&](juce::Colour c, int x, int y)
                                   {
                                       const auto o = screen.getPixelAt(x, y);
                                       return std::abs(c.getRed() - o.getRed()) > 2
                                              || std::abs(c.getGreen() - o.getGreen()) > 2
                                              || std::abs(c.getBlue() - o.getBlue()) > 2;
                                   });
    };

    // Panner 2 moves, then parks far from Panner 1, whose moves then ask for nothing around it.
    const juce::Point<float> parked{-0.8f, 0.6f};
    int leftOut = 0;
    for (int k = 0; k < 120; ++k)
    {
        SCOPED_TRACE(k);
        const float a = 0.05f * (float) k;
        proc.posX[0] = 0.6f + 0.3f * std::cos(a);
        proc.posY[0] = 0.3f * std::sin(a);
        proc.posX[1] = k < 40 ? -0.8f + 0.01f * (float) (k % 30) : parked.x;
        proc.posY[1] = k < 40 ? 0.2f : parked.y;
        if (k % 25 == 0)
            ++proc.hits[0];
        for (int i = 0; i < 2; ++i)
            view.tick(i, proc.posX[i].load(), proc.posY[i].load(), proc.hits[i].load());
        const auto areas = view.changedAreas();
        // Once its trail holds only the parked point.
        if (k >= 40 + (int) SphereView::kTrailLength)
            leftOut += !areas.containsPoint(sphere::toScreen(view.geometry, parked).roundToInt());
        // Every other time a paint of another part covers only a piece of it first.
        if (k % 2 == 1)
            paintAsked(juce::RectangleList<int>(areas.getRectangle(0)));
        paintAsked(view.changedAreas());
        ASSERT_EQ(differing(), 0);
    }
    EXPECT_EQ(leftOut, 120 - 40 - (int) SphereView::kTrailLength);
}
