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
