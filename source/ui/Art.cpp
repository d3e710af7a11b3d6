#include "ui/Art.h"

#include <cmath>

namespace art
{
void nine(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> dest, int border)
{
    g.setOpacity(1.0f);
    if (!image.isValid())
        return;

    const int W = image.getWidth(), H = image.getHeight(), b = border;
    // A border of 20 image pixels takes 10 on screen, so a 100 px wide target splits into columns
    // of 10, 80 and 10. A target narrower than the border leaves the middle slot empty or
    // negative, and the loop skips it.
    const float h2 = 0.5f * (float) b;
    const float xs[4] = {dest.getX(), dest.getX() + h2, dest.getRight() - h2, dest.getRight()};
    const float ys[4] = {dest.getY(), dest.getY() + h2, dest.getBottom() - h2, dest.getBottom()};
    const int srcX[3] = {0, b, W - b}, srcW[3] = {b, W - 2 * b, b};
    const int srcY[3] = {0, b, H - b}, srcH[3] = {b, H - 2 * b, b};

    // The first two pieces of each row and column reach 0.75 px into the next so no seam shows.
    auto scaleOf = [](float slot, int source, bool overlap)
    { return (slot + (overlap ? 0.75f : 0.0f)) / (float) source; };

    for (int row = 0; row < 3; ++row)
    {
        const float slotH = ys[row + 1] - ys[row];
        if (slotH <= 0.0f || srcH[row] <= 0)
            continue;
        // A 10 px slot fed by 20 source pixels scales by 10.75 / 20 = 0.5375; the last row gets no
        // extra and ends exactly on the target's edge.
        const float t = scaleOf(slotH, srcH[row], row < 2);

        for (int col = 0; col < 3; ++col)
        {
            const float slotW = xs[col + 1] - xs[col];
            if (slotW <= 0.0f || srcW[col] <= 0)
                continue;
            const float s = scaleOf(slotW, srcW[col], col < 2);
            const auto piece = image.getClippedImage({srcX[col], srcY[row], srcW[col], srcH[row]});
            g.drawImageTransformed(piece, juce::AffineTransform::scale(s, t).translated(xs[col], ys[row]));
        }
    }
}

void tile(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, juce::Point<float> origin)
{
    const auto halfSize = juce::AffineTransform::scale(0.5f);
    const int pw = image.getWidth() / 2, ph = image.getHeight() / 2;
    const bool wholeOrigin = origin.x == std::round(origin.x) && origin.y == std::round(origin.y);
    const bool wholePeriod = pw > 0 && ph > 0 && image.getWidth() % 2 == 0 && image.getHeight() % 2 == 0;

    // Resampling every pixel of a large area costs many times more than copying it. On one device
    // pixel per unit the half-size pattern repeats every (pw, ph) whole pixels with the same
    // samples, so one period is resampled, as the fill would, and then repeated unchanged.
    if (!(wholeOrigin && wholePeriod && g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f
          && 4.0f * (float) (pw * ph) < area.getWidth() * area.getHeight()))
    {
        g.setFillType(juce::FillType(image, halfSize.translated(origin)));
        g.setOpacity(1.0f);
        g.fillRect(area);
        return;
    }

    juce::Image period(juce::Image::ARGB, pw, ph, true, juce::SoftwareImageType());
    {
        juce::Graphics pg(period);
        pg.setFillType(juce::FillType(image, halfSize));
        pg.fillAll();
    }

    if (const auto whole = area.toNearestInt(); whole.toFloat() == area)
    {
        // A whole-pixel area takes the copies one by one: the repeating fill divides per pixel.
        const juce::Graphics::ScopedSaveState keep(g);
        g.setOpacity(1.0f);
        g.reduceClipRegion(whole);
        const int ox = (int) origin.x, oy = (int) origin.y;
        const int x0 = whole.getX() - juce::negativeAwareModulo(whole.getX() - ox, pw);
        const int y0 = whole.getY() - juce::negativeAwareModulo(whole.getY() - oy, ph);
        for (int y = y0; y < whole.getBottom(); y += ph)
            for (int x = x0; x < whole.getRight(); x += pw)
                g.drawImageAt(period, x, y);
        return;
    }

    g.setFillType(juce::FillType(period, juce::AffineTransform::translation(origin)));
    g.setOpacity(1.0f);
    g.fillRect(area);
}

juce::Image load(const char* data, int size) { return juce::ImageCache::getFromMemory(data, size); }
} // namespace art
