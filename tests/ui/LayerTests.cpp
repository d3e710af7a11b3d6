// Cached layers in a scaled window: drawn at the display's density and copied back pixel for pixel,
// also where the window's scale puts a component's origin between two pixels.
#include "ui/Layer.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Layer, CopiedBackSharpAtEveryScaleAndOrigin)
{
    // A one-pixel-wide line pattern: any resampling would smear it into grey.
    const auto pattern = [](juce::Graphics& g)
    {
        for (int x = 0; x < 40; x += 2)
        {
            g.setColour(juce::Colours::white);
            g.fillRect((float) x, 0.0f, 1.0f, 20.0f);
        }
    };
    for (const float scale : {0.75f, 0.85f, 1.25f, 1.5f, 2.0f})
        for (const float originX : {10.0f, 10.5f, 11.3f})
        {
            SCOPED_TRACE(juce::String(scale) + " at " + juce::String(originX));
            juce::Image target(juce::Image::ARGB, 200, 60, true, juce::SoftwareImageType());
            juce::Graphics g(target);
            g.addTransform(juce::AffineTransform::scale(scale));
            g.addTransform(juce::AffineTransform::translation(originX / scale, 4.0f / scale));
            const float density = ui::pixelScale(g);
            EXPECT_NEAR(density, scale, 1e-4f);

            const auto layer = ui::drawLayer(40, 20, density, pattern);
            ASSERT_EQ(layer.getWidth(), juce::roundToInt(40.0f * scale));
            ui::paintLayer(g, layer, density);

            // Every pixel of the layer lands unchanged on one whole pixel of the target.
            const int left = (int) std::floor(originX + 0.5f);
            int differing = 0;
            for (int y = 0; y < layer.getHeight(); ++y)
                for (int x = 0; x < layer.getWidth(); ++x)
                    differing += target.getPixelAt(left + x, 4 + y) != layer.getPixelAt(x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0);
        }
}
