// The embedded images: resource lookup, PNG headers, the looks the painters rely on, and the
// generator still reproducing the committed files.
#include "../../tools/artgen/ArtDraw.h"
#include "UiTestSupport.h"

#include <TalvoArt.h>
#include <gtest/gtest.h>

namespace
{
juce::Image decode(const void* data, size_t size) { return juce::ImageFileFormat::loadFrom(data, size); }

// Resource names are file names with the dots turned into underscores, so "screw.png" is looked up
// as "screw_png". An unknown name gives a null image.
juce::Image embedded(const char* file)
{
    const auto resource = juce::String(file).replaceCharacter('.', '_');
    int size = 0;
    const auto* data = TalvoArt::getNamedResource(resource.toRawUTF8(), size);
    return data != nullptr ? decode(data, (size_t) size) : juce::Image();
}

struct Mean
{
    double r = 0, g = 0, b = 0, a = 0;
};

// Averages each channel on the 0 to 255 scale, without weighting the colours by alpha. A null
// image divides 0 by 0, and the resulting NaN fails the comparisons made on it.
Mean meanOf(const juce::Image& img)
{
    Mean m;
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x)
        {
            const auto c = img.getPixelAt(x, y);
            m.r += c.getRed();
            m.g += c.getGreen();
            m.b += c.getBlue();
            m.a += c.getAlpha();
        }
    const double n = (double) img.getWidth() * img.getHeight();
    return {m.r / n, m.g / n, m.b / n, m.a / n};
}
} // namespace

TEST(Art, ResourceTablesListTheFourteenImagesAlphabetically)
{
    // The generator's table is the reference. The sizes must agree before the loop walks both
    // lists by one index, hence the ASSERT.
    const auto& table = artgen::imageTable();
    ASSERT_EQ(TalvoArt::namedResourceListSize, (int) table.size());
    for (int i = 0; i < TalvoArt::namedResourceListSize; ++i)
    {
        EXPECT_STREQ(TalvoArt::originalFilenames[i], table[(size_t) i].file);
        EXPECT_EQ(juce::String(TalvoArt::namedResourceList[i]),
                  juce::String(table[(size_t) i].file).replaceCharacter('.', '_'));
        if (i > 0)
        {
            // Strictly less, so a duplicate name fails as well as a misplaced one.
            EXPECT_LT(juce::String(TalvoArt::namedResourceList[i - 1]).compare(TalvoArt::namedResourceList[i]), 0);
        }
    }
}

TEST(Art, LookupByNameAndOriginalFilename)
{
    // Starting from -1 shows that a failed lookup really writes 0 to the size.
    int n = -1;
    EXPECT_EQ(TalvoArt::getNamedResource("screw_png", n), TalvoArt::screw_png);
    EXPECT_EQ(n, TalvoArt::screw_pngSize);

    n = -1;
    EXPECT_EQ(TalvoArt::getNamedResource("screw.png", n), nullptr);
    EXPECT_EQ(n, 0);
    n = -1;
    EXPECT_EQ(TalvoArt::getNamedResource(nullptr, n), nullptr);
    EXPECT_EQ(n, 0);

    EXPECT_STREQ(TalvoArt::getNamedResourceOriginalFilename("wood2_png"), "wood2.png");
    EXPECT_STREQ(TalvoArt::getNamedResourceOriginalFilename("bezel_png"), "bezel.png");
    // The reverse lookup takes resource names only, so a file name finds nothing.
    EXPECT_EQ(TalvoArt::getNamedResourceOriginalFilename("wood2.png"), nullptr);
}

TEST(Art, EveryEmbeddedPngHasItsSizeAndKind)
{
    for (const auto& item : artgen::imageTable())
    {
        SCOPED_TRACE(item.file);
        int size = 0;
        const auto* data =
            TalvoArt::getNamedResource(juce::String(item.file).replaceCharacter('.', '_').toRawUTF8(), size);
        ASSERT_NE(data, nullptr);
        // The header is checked on the raw bytes; the decoded size below also shows that the image
        // can be read.
        EXPECT_TRUE(artgen::pngHeaderMatches(juce::MemoryBlock(data, (size_t) size), item));
        const auto img = decode(data, (size_t) size);
        EXPECT_EQ(img.getWidth(), item.width);
        EXPECT_EQ(img.getHeight(), item.height);
    }
}

TEST(Art, HeaderCheckRejectsWrongKindAndInterlace)
{
    // The index depends on the table's order, so adding an image that sorts before this one shifts
    // it.
    const auto& plate = artgen::imageTable()[10]; // rack_plate, RGB
    juce::MemoryBlock png(TalvoArt::rack_plate_png, (size_t) TalvoArt::rack_plate_pngSize);
    ASSERT_TRUE(artgen::pngHeaderMatches(png, plate));
    // The PNG signature takes 8 bytes and the IHDR length and type 8 more, so its data starts at
    // byte 16. Width and height fill 16 to 23 and bit depth 24, which puts the colour type at 25
    // (2 is RGB, 6 is RGBA) and the interlace method at 28.
    auto* b = static_cast<juce::uint8*>(png.getData());
    b[25] = 6;
    EXPECT_FALSE(artgen::pngHeaderMatches(png, plate));
    // The right colour type goes back first, so that only the interlace byte can cause the second
    // rejection.
    b[25] = 2;
    b[28] = 1;
    EXPECT_FALSE(artgen::pngHeaderMatches(png, plate));
}

TEST(Art, OpaqueTexturesHaveTheirMeanColours)
{
    struct Case
    {
        const char* file;
        double r, g, b;
    };
    for (const auto& c : {Case{"powder.png", 27, 26, 25}, Case{"rack_plate.png", 78, 133, 118}})
    {
        SCOPED_TRACE(c.file);
        const auto m = meanOf(embedded(c.file));
        EXPECT_NEAR(m.r, c.r, 1.5);
        EXPECT_NEAR(m.g, c.g, 1.5);
        EXPECT_NEAR(m.b, c.b, 1.5);
    }
}

TEST(Art, WoodIsReddishBrownAndDarkerAtBothLongEdges)
{
    const auto wood = embedded("wood2.png");
    auto columnMean = [&](int x)
    {
        double sum = 0;
        for (int y = 0; y < wood.getHeight(); ++y)
            sum += wood.getPixelAt(x, y).getPerceivedBrightness();
        return sum / wood.getHeight();
    };
    // Column 48 stands for the middle, 1 and 94 for the edges; each edge must stay below 70
    // percent of the middle's brightness.
    EXPECT_LT(columnMean(1), 0.7 * columnMean(48));
    EXPECT_LT(columnMean(94), 0.7 * columnMean(48));
    const auto m = meanOf(wood);
    EXPECT_GT(m.r, m.g * 1.5);
    EXPECT_GT(m.g, m.b);
}

TEST(Art, GlassIsFaintWhite)
{
    const auto glass = embedded("glass.png");
    const auto m = meanOf(glass);
    // A mean alpha of 17 out of 255 is about 7 percent opacity.
    EXPECT_NEAR(m.a, 17.0, 2.0);
    const auto centre = glass.getPixelAt(256, 100);
    EXPECT_EQ(centre.getRed(), 255);
    EXPECT_EQ(centre.getBlue(), 255);
}

TEST(Art, WindowsAndInteriorsAreTransparent)
{
    const auto bezel = embedded("bezel.png");
    EXPECT_EQ(bezel.getPixelAt(120, 90).getAlpha(), 0);
    EXPECT_EQ(bezel.getPixelAt(120, 5).getAlpha(), 255);

    const auto recess = embedded("recess2.png");
    // Samples a grid from 20 to 293 in steps of 7, 40 by 40 points. ASSERT stops at the first
    // visible pixel instead of reporting up to 1600 of them.
    for (int y = 20; y < 300; y += 7)
        for (int x = 20; x < 300; x += 7)
            ASSERT_EQ(recess.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
    EXPECT_GT(recess.getPixelAt(160, 3).getAlpha(), 150); // the rim
    // The rim fades inwards: strong at y = 3, still there at 8, gone by 14.
    EXPECT_GT(recess.getPixelAt(160, 8).getAlpha(), 0);
    EXPECT_EQ(recess.getPixelAt(160, 14).getAlpha(), 0);
}

TEST(Art, LampLensIs36PixelsAcrossOnClearGround)
{
    const auto lens = embedded("lamp_off.png");
    // The bounds start inside out, so the first visible pixel sets all four. If nothing is visible
    // the width comes to -1 - 48 + 1 = -48, and the test fails.
    int left = 48, right = -1, top = 48, bottom = -1;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (lens.getPixelAt(x, y).getAlpha() > 0)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(right - left + 1, 36);
    EXPECT_EQ(bottom - top + 1, 36);
    EXPECT_EQ(lens.getPixelAt(24, 24).getAlpha(), 255);
    EXPECT_LT(lens.getPixelAt(24, 24).getPerceivedBrightness(), 0.35f); // a dark lens
}

TEST(Art, GlowsFallOffFromTheCentre)
{
    const auto lamp = embedded("lamp_glow.png");
    EXPECT_GT(lamp.getPixelAt(24, 24).getAlpha(), 240);
    EXPECT_GT(lamp.getPixelAt(24, 24).getAlpha(), lamp.getPixelAt(32, 24).getAlpha());
    EXPECT_EQ(lamp.getPixelAt(0, 0).getAlpha(), 0);

    const auto meter = embedded("meterglow.png");
    const auto mid = meter.getPixelAt(256, 160);
    // Compared with points 144 pixels to the right and 120 pixels down, so the glow must weaken in
    // both directions.
    EXPECT_GT(mid.getAlpha(), meter.getPixelAt(400, 160).getAlpha());
    EXPECT_GT(mid.getAlpha(), meter.getPixelAt(256, 280).getAlpha());
    // Amber (255, 204, 122), within the rounding of premultiplied storage.
    EXPECT_NEAR(mid.getRed(), 255, 5);
    EXPECT_NEAR(mid.getGreen(), 204, 5);
    EXPECT_NEAR(mid.getBlue(), 122, 5);
}

TEST(Art, ScrewSlotRunsDiagonally)
{
    const auto screw = embedded("screw.png");
    // y grows downwards, so (36, 20) is at the upper right and (20, 36) at the lower left, both on
    // the slot; (20, 20) lies off it.
    auto brightness = [&](int x, int y) { return screw.getPixelAt(x, y).getPerceivedBrightness(); };
    // Along the slot (lower left to upper right) it is dark; across it, bright metal.
    EXPECT_LT(brightness(36, 20), 0.35f);
    EXPECT_LT(brightness(20, 36), 0.35f);
    EXPECT_GT(brightness(20, 20), 0.5f);
    EXPECT_EQ(screw.getPixelAt(0, 0).getAlpha(), 0);
}

TEST(Art, GeneratorReproducesTheCommittedImages)
{
    // Used only to obtain an unused path, under which the generator writes its images as into a
    // folder.
    juce::TemporaryFile folder;
    const auto dir = folder.getFile();
    ASSERT_TRUE(artgen::writeAll(dir));

    for (const auto& item : artgen::imageTable())
    {
        SCOPED_TRACE(item.file);
        juce::MemoryBlock fresh;
        ASSERT_TRUE(dir.getChildFile(item.file).loadFileAsData(fresh));
        // Decoded pixels are compared, not file bytes, so the same picture compressed differently
        // still passes.
        const auto a = decode(fresh.getData(), fresh.getSize());
        const auto b = embedded(item.file);
        // Sizes are asserted first, so the pixel comparison only ever gets images of equal
        // dimensions.
        ASSERT_EQ(a.getWidth(), b.getWidth());
        ASSERT_EQ(a.getHeight(), b.getHeight());
        EXPECT_EQ(uitest::differingPixels(a, b), 0);
    }
    // TemporaryFile's own clean-up is meant for a single file and would not remove a folder that
    // still holds images.
    dir.deleteRecursively();
}
