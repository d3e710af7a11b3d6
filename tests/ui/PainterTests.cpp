// Nine-slice, tiling and the surface painters, checked on rendered pixels.
#include "UiTestSupport.h"
#include "ui/Art.h"
#include "ui/Painters.h"
#include "ui/Palette.h"
#include "ui/Skin.h"
#include "ui/Type.h"

#include <TalvoArt.h>
#include <gtest/gtest.h>

namespace
{
// An opaque image whose pixel (x, y) encodes its own coordinates: red = x, green = y.
juce::Image coordinateImage(int w, int h)
{
    juce::Image img(juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelAt(x, y, juce::Colour((juce::uint8) x, (juce::uint8) y, (juce::uint8) 200));
    return img;
}

// Keeps the process-wide skin as it was around a test.
struct SkinGuard
{
    ui::RackSkin saved = ui::skinStore();
    ~SkinGuard() { ui::skinStore() = saved; }
};

bool near(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance
           && std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

TEST(NineSlice, StretchesOnlyTheCentreAndKeepsCornersAtHalfSize)
{
    // 200 x 64 with border 28 into 100 x 32: corners 14 px on screen, centre 72 x 4 px.
    const auto src = coordinateImage(200, 64);
    const auto out = uitest::render(100, 32, juce::Colours::black,
                                    [&](juce::Graphics& g) {
                                        art::nine(g, src, {0, 0, 100, 32}, 28);
                                    });
    // Corners show the source corners at half size.
    EXPECT_NEAR(out.getPixelAt(3, 3).getRed(), 7, 1);
    EXPECT_NEAR(out.getPixelAt(3, 3).getGreen(), 7, 1);
    EXPECT_NEAR(out.getPixelAt(96, 29).getRed(), 193, 1);
    EXPECT_NEAR(out.getPixelAt(96, 29).getGreen(), 59, 1); // row 36 + 2 x 11.5
    // Middle of the centre piece comes from the middle of the source: column 28 + 144/2.
    EXPECT_NEAR(out.getPixelAt(50, 3).getRed(), 100, 2);
    // The middle row (4 px on screen) stretches source rows 28..36.
    EXPECT_NEAR(out.getPixelAt(3, 16).getGreen(), 32, 2);
    // No seams between the pieces (the outermost row and column are edge-blended).
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 99; ++x)
            ASSERT_EQ(out.getPixelAt(x, y).getBlue(), 200) << x << "," << y;
}

TEST(NineSlice, NarrowDestinationSkipsTheCentreAndOverlapsTheCorners)
{
    const auto src = coordinateImage(200, 64);
    const auto out = uitest::render(40, 40, juce::Colours::black,
                                    [&](juce::Graphics& g) {
                                        art::nine(g, src, {10, 0, 20, 32}, 28);
                                    });
    // Right piece starts at 10 + 6 and is drawn last: at x = 17 we see source column 172 + 2*1.
    EXPECT_NEAR(out.getPixelAt(17, 3).getRed(), 174, 2);
    // The left piece still covers 10 .. 24.75 underneath; x = 12 is only the left piece.
    EXPECT_NEAR(out.getPixelAt(12, 3).getRed(), 5, 2);
    // Nothing from the centre columns (28 .. 172) shows anywhere.
    for (int x = 10; x < 30; ++x)
    {
        const int r = out.getPixelAt(x, 3).getRed();
        EXPECT_TRUE(r < 30 || r > 170) << x << " shows column " << r;
    }
    EXPECT_EQ(out.getPixelAt(31, 3), juce::Colours::black);
}

TEST(NineSlice, NullImageDrawsNothingButResetsOpacity)
{
    const auto out = uitest::render(20, 20, juce::Colours::black,
                                    [&](juce::Graphics& g)
                                    {
                                        g.setOpacity(0.2f);
                                        art::nine(g, {}, {0, 0, 20, 20}, 4);
                                        g.setColour(juce::Colours::white);
                                        g.fillRect(0, 0, 5, 5);
                                    });
    EXPECT_EQ(out.getPixelAt(10, 10), juce::Colours::black);
    EXPECT_EQ(out.getPixelAt(2, 2), juce::Colours::white); // drawn at full opacity
}

TEST(Tile, RepeatsAtHalfSizeFromTheOrigin)
{
    const auto src = coordinateImage(40, 40);
    const auto out = uitest::render(30, 30, juce::Colours::black,
                                    [&](juce::Graphics& g) {
                                        art::tile(g, src, {0, 0, 10, 10}, {-5, 0});
                                    });
    // Screen x = 0 is 5 px right of the origin: source column 10.
    EXPECT_NEAR(out.getPixelAt(0, 0).getRed(), 10, 1);
    EXPECT_NEAR(out.getPixelAt(4, 2).getRed(), 18, 1);
    EXPECT_NEAR(out.getPixelAt(4, 2).getGreen(), 4, 1);
    EXPECT_EQ(out.getPixelAt(12, 2), juce::Colours::black); // only the area is filled

    // The pattern repeats every 20 screen pixels.
    const auto wide = uitest::render(60, 10, juce::Colours::black,
                                     [&](juce::Graphics& g) {
                                         art::tile(g, src, {0, 0, 60, 10}, {3, 0});
                                     });
    EXPECT_EQ(wide.getPixelAt(10, 5), wide.getPixelAt(30, 5));
    EXPECT_EQ(wide.getPixelAt(10, 5), wide.getPixelAt(50, 5));
}

TEST(Tile, AWideAreaMatchesTheResampledFillPixelForPixel)
{
    // A noisy opaque image, so any shift or resampling difference shows.
    juce::Image src(juce::Image::RGB, 64, 48, false, juce::SoftwareImageType());
    juce::Random random(7);
    for (int y = 0; y < src.getHeight(); ++y)
        for (int x = 0; x < src.getWidth(); ++x)
            src.setPixelAt(x, y, juce::Colour((juce::uint32) random.nextInt() | 0xFF000000u));

    for (const auto origin : {juce::Point<float>(-137.0f, -61.0f), {0.0f, 0.0f}, {45.0f, 7.0f}, {-3.0f, 100.0f}})
    {
        SCOPED_TRACE(origin.toString());
        for (const auto area : {juce::Rectangle<float>{0.5f, 1.25f, 290.5f, 190.75f}, {3.0f, 2.0f, 290.0f, 190.0f}})
        {
            const auto tiled = uitest::render(300, 200, juce::Colours::black,
                                              [&](juce::Graphics& g) { art::tile(g, src, area, origin); });
            const auto direct = uitest::render(
                300, 200, juce::Colours::black,
                [&](juce::Graphics& g)
                {
                    g.setFillType(juce::FillType(src, juce::AffineTransform::scale(0.5f).translated(origin)));
                    g.fillRect(area);
                });
            EXPECT_EQ(uitest::differingPixels(tiled, direct), 0) << area.toString();
        }
    }
}

TEST(Inks, FollowTheInstalledSkin)
{
    SkinGuard guard;
    ui::skinStore() = ui::RackSkin();
    EXPECT_EQ(ui::plateInk(), juce::Colour(0xFFEEE2C9));
    EXPECT_EQ(ui::plateInkDim(), juce::Colour(0xFFA69A87));
    ui::installEditorSkin();
    EXPECT_EQ(ui::plateInk(), juce::Colour(0xFFF0FCF8));
    EXPECT_EQ(ui::plateInkDim(), juce::Colour(0xFFBCD8CE));
    EXPECT_EQ(ui::skinStore().accent, kAccent);
    EXPECT_EQ(ui::skinStore().pointerInk, juce::Colour(0xFF1D2420));
}

TEST(Brushed, VeilDarkensTheGrainByTheTintsBrightness)
{
    auto paint = [](juce::Colour tint)
    {
        return uitest::render(64, 64, juce::Colours::black,
                              [&](juce::Graphics& g) {
                                  ui::paintBrushed(g, {0, 0, 64, 64}, tint, 7);
                              });
    };
    auto sum = [](const juce::Image& img)
    {
        double s = 0;
        for (int y = 0; y < img.getHeight(); ++y)
            for (int x = 0; x < img.getWidth(); ++x)
                s += img.getPixelAt(x, y).getRed() + img.getPixelAt(x, y).getGreen();
        return s;
    };
    // The sheen on top adds the same to all three, so the darkening itself is the difference
    // from the unveiled paint: veil 153/255 for black against 45/255 for 0xFF17171A.
    const auto clear = sum(paint(juce::Colour(0xFF404040))); // bright enough for no veil
    const auto black = sum(paint(juce::Colours::black));
    const auto dark = sum(paint(juce::Colour(0xFF17171A)));
    EXPECT_LT(black, dark);
    EXPECT_LT(dark, clear);
    EXPECT_NEAR((clear - black) / (clear - dark), 153.0 / 45.0, 0.35); // 8-bit rounding on a dark grain
    EXPECT_NEAR(ui::brushedVeilAlpha(juce::Colour(0xFF17171A)) * 255.0f, 45.0f, 0.6f);
}

TEST(Brushed, SeedPicksTheGrainOffset)
{
    auto paint = [](int seed)
    {
        return uitest::render(48, 48, juce::Colours::black,
                              [&](juce::Graphics& g) {
                                  ui::paintBrushed(g, {0, 0, 48, 48}, juce::Colour(0xFF17171A), seed);
                              });
    };
    EXPECT_EQ(uitest::differingPixels(paint(0), paint(0)), 0);
    EXPECT_GT(uitest::differingPixels(paint(0), paint(1)), 0);
}

TEST(Wood, SliceFollowsTheSeedAndAspect)
{
    auto paint = [](float w, float h, int seed)
    {
        return uitest::render((int) w + 4, (int) h + 4, juce::Colours::black,
                              [&](juce::Graphics& g) {
                                  ui::paintWood(g, {2, 2, w, h}, seed);
                              });
    };
    // 36 x 600 takes the whole strip: the seed cannot move it.
    EXPECT_EQ(uitest::differingPixels(paint(36, 600, 1), paint(36, 600, 999)), 0);
    // 48 x 100 takes 200 rows starting at (seed x 97) mod 1400: seeds 11 and 1411 agree, 12 does not.
    EXPECT_EQ(uitest::differingPixels(paint(48, 100, 11), paint(48, 100, 1411)), 0);
    EXPECT_GT(uitest::differingPixels(paint(48, 100, 11), paint(48, 100, 12)), 0);

    // And the slice for seed 11 is rows 1067 .. 1267 of the strip.
    const auto wood = art::load(TalvoArt::wood2_png, TalvoArt::wood2_pngSize);
    const auto painted = paint(48, 100, 11);
    auto matching = [&](int firstRow)
    {
        const auto expected =
            uitest::render(52, 104, juce::Colours::black,
                           [&](juce::Graphics& g)
                           {
                               g.drawImageTransformed(wood.getClippedImage({0, firstRow, 96, 200}),
                                                      juce::AffineTransform::scale(0.5f).translated(2.0f, 2.0f));
                           });
        // Near the top, where the shading gradient is faint.
        return uitest::countPixels(painted, {8, 6, 36, 14},
                                   [&expected](juce::Colour c, int x, int y)
                                   { return near(c, expected.getPixelAt(x, y), 8); });
    };
    const int atSlice = matching(1067);
    EXPECT_GT(atSlice, 14 * 36 * 8 / 10);
    for (const int other : {0, 400, 1000, 1100, 1400})
        EXPECT_LT(matching(other), atSlice) << other;
}

TEST(Section, TitleAndSubtitleAppearOnlyWhenTheyFit)
{
    SkinGuard guard;
    ui::installEditorSkin();
    auto inkInBand = [](const juce::Image& img, int x0, int x1) {
        return uitest::countPixels(img, {x0, 14, x1 - x0, 20}, [](juce::Colour c) { return c.getBrightness() > 0.5f; });
    };
    auto paint = [](int width, const char* title, const char* subtitle)
    {
        return uitest::render(width, 80, juce::Colours::black,
                              [&](juce::Graphics& g) {
                                  ui::paintSection(g, {0, 0, width, 80}, title, subtitle, kTrig);
                              });
    };
    const auto outline = paint(400, "", "");
    EXPECT_EQ(inkInBand(outline, 10, 390), 0); // empty title: outlines only
    EXPECT_GT(outline.getPixelAt(200, 0).getAlpha(), 0);

    const auto both = paint(400, "trigger", "panner 2");
    const auto titleEnd = 30 + (int) std::ceil(ui::textWidth(ui::engraved(14, true, 0.3f), "TRIGGER"));
    EXPECT_GT(inkInBand(both, 30, titleEnd), 0);
    EXPECT_GT(inkInBand(both, titleEnd + 12, 390), 0);

    // Too narrow for the subtitle: title alone, nothing cut.
    const auto narrow = paint(titleEnd + 50, "trigger", "follows panner 1");
    EXPECT_GT(inkInBand(narrow, 30, titleEnd), 0);
    EXPECT_EQ(inkInBand(narrow, titleEnd + 4, titleEnd + 50), 0);
}

TEST(RackSlot, DrawsHoleAndScrew)
{
    const auto out = uitest::render(40, 40, juce::Colour(0xFF4E8576),
                                    [](juce::Graphics& g) {
                                        ui::rackSlot(g, {20, 20});
                                    });
    EXPECT_LT(out.getPixelAt(20, 10).getBrightness(), 0.1f);   // dark hole above the screw
    EXPECT_GT(out.getPixelAt(17, 19).getBrightness(), 0.35f);  // lit screw head
    EXPECT_EQ(out.getPixelAt(2, 2), juce::Colour(0xFF4E8576)); // plate untouched
}
