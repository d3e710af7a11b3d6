// The direct fills against JUCE's software renderer: the same pixels, or the layers would change.
#include "ui/Fill.h"

#include <gtest/gtest.h>

namespace
{
// Premultiplied pixels of every alpha, so that each blend has something to keep and to add.
juce::Image noise(int w, int h)
{
    juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Random random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt(x, y, juce::Colour((juce::uint32) random.nextInt()));
    return image;
}

int differingPixels(const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return n;
}
} // namespace

TEST(Fill, LinearGradientBlendsAsTheRendererDoes)
{
    const juce::Colour translucent(0x40FFF0D8), shade(0x38000000), opaque(0xFF204060);
    struct Case
    {
        const char* what;
        juce::ColourGradient gradient;
    };
    const Case cases[] = {
        {"diagonal", juce::ColourGradient(translucent, 0.0f, 0.0f, shade, 0.3f * 147.0f, 73.0f, false)},
        {"backwards", juce::ColourGradient(shade, 120.0f, 70.0f, translucent, 3.5f, 1.25f, false)},
        {"shallow", juce::ColourGradient(translucent, -20.0f, 10.0f, opaque, 160.0f, 30.0f, false)},
        {"vertical", juce::ColourGradient::vertical(opaque, 5.0f, translucent, 60.0f)},
        {"horizontal", juce::ColourGradient::horizontal(shade, 30.0f, translucent, 100.0f)},
        {"short", juce::ColourGradient(translucent, 40.0f, 30.0f, shade, 42.0f, 33.0f, false)},
    };
    const int w = 147, h = 73;
    const juce::Rectangle<int> hole(31, 12, 70, 41);
    for (const auto& c : cases)
        for (const int scale : {1, 2, 3})
            for (const bool withHole : {false, true})
            {
                SCOPED_TRACE(testing::Message() << c.what << " at " << scale << (withHole ? " round a hole" : ""));
                const auto base = noise(w * scale, h * scale);

                auto expected = base.createCopy();
                {
                    juce::Graphics g(expected);
                    g.addTransform(juce::AffineTransform::scale((float) scale));
                    if (withHole)
                        g.excludeClipRegion(hole);
                    g.setGradientFill(c.gradient);
                    g.fillRect(0.0f, 0.0f, (float) w, (float) h);
                }

                auto direct = base.createCopy();
                juce::RectangleList<int> area(direct.getBounds());
                if (withHole)
                    area.subtract(hole * scale);
                ui::blendLinearGradient(direct, c.gradient, scale, area);

                ASSERT_GT(differingPixels(base, expected), 0);
                EXPECT_EQ(differingPixels(direct, expected), 0);
            }
}

TEST(Fill, StretchedImageDrawsAsTheRendererDoes)
{
    // Through a rounded clip, as the sphere's glass is drawn, growing and shrinking.
    struct Case
    {
        int srcW, srcH, w, h;
    };
    for (const auto c : {Case{512, 320, 800, 380}, Case{512, 320, 801, 379}, Case{40, 30, 147, 73},
                         Case{300, 500, 60, 200}, Case{2, 2, 33, 40}})
        for (const int scale : {1, 2})
        {
            SCOPED_TRACE(testing::Message()
                         << c.srcW << "x" << c.srcH << " into " << c.w << "x" << c.h << " at " << scale);
            const auto source = noise(c.srcW, c.srcH);
            const auto base = noise(c.w * scale, c.h * scale);
            const juce::Rectangle<float> b{(float) c.w, (float) c.h};
            const juce::RectanglePlacement stretch(juce::RectanglePlacement::stretchToFit);
            juce::Path rounded;
            rounded.addRoundedRectangle(b, 6.0f);
            const auto device = scale == 1 ? juce::AffineTransform() : juce::AffineTransform::scale((float) scale);

            auto expected = base.createCopy();
            {
                juce::Graphics g(expected);
                g.addTransform(device);
                g.reduceClipRegion(rounded);
                g.setOpacity(0.3f);
                g.drawImage(source, b, stretch);
            }

            auto direct = base.createCopy();
            juce::EdgeTable clip(juce::RectangleList<int>(direct.getBounds()));
            clip.clipToEdgeTable(juce::EdgeTable(clip.getMaximumBounds(), rounded, device));
            const auto fit = stretch.getTransformToFit(source.getBounds().toFloat(), b);
            ASSERT_TRUE(ui::drawStretched(direct, source, scale == 1 ? fit : fit.followedBy(device), 0.3f, clip));

            ASSERT_GT(differingPixels(base, expected), 0);
            EXPECT_EQ(differingPixels(direct, expected), 0);
        }
}
