#include "ui/Layer.h"

namespace ui
{
float pixelScale(juce::Graphics& g) { return juce::jmax(g.getInternalContext().getPhysicalPixelScaleFactor(), 0.1f); }

int wholeLayerScale(juce::Graphics& g, const juce::Image& layer, int width, int height)
{
    const float s = pixelScale(g);
    const int whole = (int) s;
    return (float) whole == s && layer.getWidth() == width * whole && layer.getHeight() == height * whole ? whole : 0;
}

juce::Image drawLayer(int width, int height, float scale, const std::function<void(juce::Graphics&)>& draw)
{
    return drawLayer(width, height, scale, [&draw](juce::Graphics& g, juce::Image&) { draw(g); });
}

juce::Image drawLayer(int width, int height, float scale,
                      const std::function<void(juce::Graphics&, juce::Image&)>& draw)
{
    const int w = juce::roundToInt((float) width * scale), h = juce::roundToInt((float) height * scale);
    if (w <= 0 || h <= 0)
        return {};
    juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    draw(g, image);
    return image;
}

void paintLayer(juce::Graphics& g, const juce::Image& layer, float scale)
{
    g.setOpacity(1.0f);
    if (!layer.isValid())
        return;
    // The layer has the display's pixels; in a scaled window its origin may fall between two of
    // them, and resampling would blur it. Copied to the nearest pixel instead, it stays sharp.
    const juce::Graphics::ScopedSaveState keep(g);
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed(layer, juce::AffineTransform::scale(1.0f / scale));
}
} // namespace ui
