#include "ui/Fill.h"

#include <algorithm>
#include <vector>

namespace ui
{
namespace
{
// Where each pixel reads the lookup table, as JUCE 7's software renderer forms it for a linear
// gradient (GradientPixelIterators::Linear): the same arithmetic, so the same entries.
struct LinearIndex
{
    LinearIndex(const juce::ColourGradient& gradient, const juce::AffineTransform& transform, int entries)
        : numEntries(entries)
    {
        auto p1 = gradient.point1;
        auto p2 = gradient.point2;
        if (!transform.isIdentity())
        {
            auto p3 = juce::Line<float>(p2, p1).getPointAlongLine(0.0f, 100.0f);
            p1.applyTransform(transform);
            p2.applyTransform(transform);
            p3.applyTransform(transform);
            p2 = juce::Line<float>(p2, p3).findNearestPointTo(p1);
        }
        vertical = std::abs(p1.x - p2.x) < 0.001f;
        horizontal = std::abs(p1.y - p2.y) < 0.001f;
        if (vertical)
        {
            scale = juce::roundToInt((double) ((int64_t) numEntries << kBits) / (double) (p2.y - p1.y));
            start = juce::roundToInt(p1.y * (float) scale);
        }
        else if (horizontal)
        {
            scale = juce::roundToInt((double) ((int64_t) numEntries << kBits) / (double) (p2.x - p1.x));
            start = juce::roundToInt(p1.x * (float) scale);
        }
        else
        {
            grad = (p2.getY() - p1.y) / (double) (p1.x - p2.x);
            yTerm = p1.getY() - p1.x / grad;
            scale = juce::roundToInt((double) ((int64_t) numEntries << kBits) / (yTerm * grad - (p2.y * grad - p2.x)));
            grad *= scale;
        }
    }

    // The row's offset; a vertical gradient's row reads one entry, at x = 0.
    void setY(int y) noexcept
    {
        if (vertical)
            rowIndex = juce::jlimit(0, numEntries, (y * scale - start) >> kBits);
        else if (!horizontal)
            start = juce::roundToInt((y - yTerm) * grad);
    }

    [[nodiscard]] int at(int x) const noexcept
    {
        return vertical ? rowIndex : juce::jlimit(0, numEntries, (x * scale - start) >> kBits);
    }

    static constexpr int kBits = 12;
    const int numEntries;
    int start = 0, scale = 0, rowIndex = 0;
    double grad = 0.0, yTerm = 0.0;
    bool vertical = false, horizontal = false;
};

// PixelARGB::blend over n pixels as plain 32-bit arithmetic the compiler widens: two channels a
// word (the even and the odd bytes), each becoming min(255, src + dest * (256 - src alpha) / 256);
// faded, the source is first taken to src * alpha / 256 a channel, as PixelARGB::blend with an
// extra alpha does.
template <bool Faded>
void blendRun(juce::PixelARGB* dest, const juce::PixelARGB* src, int n, juce::uint32 alpha) noexcept
{
    // JUCE declares its pixel packed, but an image's rows and pixels are whole words, so they are
    // read and written as such.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Waddress-of-packed-member"
    auto* d = reinterpret_cast<juce::uint32*>(dest);
    const auto* s = reinterpret_cast<const juce::uint32*>(src);
#pragma GCC diagnostic pop
    constexpr juce::uint32 mask = 0x00ff00ff;
    const auto clamp = [](juce::uint32 x) noexcept { return (x | (0x01000100u - ((x >> 8) & 0x00010001u))) & mask; };
    for (int i = 0; i < n; ++i)
    {
        juce::uint32 rb = s[i] & mask, ag = (s[i] >> 8) & mask;
        if constexpr (Faded)
        {
            rb = (rb * alpha >> 8) & mask;
            ag = (ag * alpha >> 8) & mask;
        }
        const juce::uint32 keep = 0x100 - (ag >> 16);
        rb += ((d[i] & mask) * keep >> 8) & mask;
        ag += (((d[i] >> 8) & mask) * keep >> 8) & mask;
        d[i] = clamp(rb) | (clamp(ag) << 8);
    }
}

void blendRun(juce::PixelARGB* dest, const juce::PixelARGB* src, int n, int alpha) noexcept
{
    if (alpha < 0xfe)
        blendRun<true>(dest, src, n, (juce::uint32) alpha);
    else
        blendRun<false>(dest, src, n, 0);
}
// A line's source positions in 1/256 source pixels, as the renderer's span interpolator steps
// them (TransformedImageSpanInterpolator): one line of `count` pixels from `first`.
void spanPositions(const juce::AffineTransform& inverse, int first, int count, float y, int* hiResX, int& hiResY)
{
    float x1 = (float) first + 0.5f, y1 = y + 0.5f, x2 = x1 + (float) count, y2 = y1;
    inverse.transformPoints(x1, y1, x2, y2);
    const int n1 = (int) (x1 * 256.0f), n2 = (int) (x2 * 256.0f);
    int step = (n2 - n1) / count, remainder = (n2 - n1) % count, modulo = remainder, n = n1 - 128;
    if (modulo <= 0)
    {
        modulo += count;
        remainder += count;
        --step;
    }
    modulo -= count;
    for (int i = 0; i < count; ++i)
    {
        hiResX[i] = n;
        modulo += remainder;
        n += step;
        if (modulo > 0)
        {
            modulo -= count;
            ++n;
        }
    }
    hiResY = (int) (y1 * 256.0f) - 128; // a scale keeps a line's y, so it does not step
}

// One resampled pixel, as the renderer's TransformedImageFill::generate forms it off the fast path.
juce::PixelARGB sampleAt(const juce::Image::BitmapData& src, int hiResX, int hiResY)
{
    const int maxX = src.width - 1, maxY = src.height - 1;
    int x = hiResX >> 8, y = hiResY >> 8;
    const auto average2 = [](const juce::uint8* a, const juce::uint8* b, juce::uint32 t)
    {
        juce::uint32 c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = 128 + (256 - t) * a[k] + t * b[k];
        juce::PixelARGB p;
        p.setARGB((juce::uint8)(c[juce::PixelARGB::indexA] >> 8), (juce::uint8)(c[juce::PixelARGB::indexR] >> 8),
                  (juce::uint8)(c[juce::PixelARGB::indexG] >> 8), (juce::uint8)(c[juce::PixelARGB::indexB] >> 8));
        return p;
    };
    if (juce::isPositiveAndBelow(x, maxX))
    {
        if (juce::isPositiveAndBelow(y, maxY))
        {
            const auto* a = src.getPixelPointer(x, y);
            const juce::uint32 fx = (juce::uint32)(hiResX & 255), fy = (juce::uint32)(hiResY & 255);
            juce::uint32 c[4];
            for (int k = 0; k < 4; ++k)
                c[k] = 256 * 128 + (256 - fx) * (256 - fy) * a[k] + fx * (256 - fy) * a[k + src.pixelStride]
                       + fx * fy * a[k + src.pixelStride + src.lineStride] + (256 - fx) * fy * a[k + src.lineStride];
            juce::PixelARGB p;
            p.setARGB((juce::uint8)(c[juce::PixelARGB::indexA] >> 16), (juce::uint8)(c[juce::PixelARGB::indexR] >> 16),
                      (juce::uint8)(c[juce::PixelARGB::indexG] >> 16), (juce::uint8)(c[juce::PixelARGB::indexB] >> 16));
            return p;
        }
        const auto* a = src.getPixelPointer(x, y < 0 ? 0 : maxY);
        return average2(a, a + src.pixelStride, (juce::uint32)(hiResX & 255));
    }
    if (juce::isPositiveAndBelow(y, maxY))
    {
        const auto* a = src.getPixelPointer(x < 0 ? 0 : maxX, y);
        return average2(a, a + src.lineStride, (juce::uint32)(hiResY & 255));
    }
    x = juce::jlimit(0, maxX, x);
    y = juce::jlimit(0, maxY, y);
    return *reinterpret_cast<const juce::PixelARGB*>(src.getPixelPointer(x, y));
}
} // namespace

namespace
{
// TransformedImageFill's callbacks for an ARGB image drawn into an ARGB image, with a scale and a
// translation only: the same spans and the same steps, so the same pixels. A line's positions
// along x repeat from row to row, so where a span is the one before, each source line's pass along
// x is kept and a pixel needs only the pass along y.
class StretchFill
{
public:
    StretchFill(juce::Image::BitmapData& d, const juce::Image::BitmapData& s, const juce::AffineTransform& t, int alpha)
        : dest(d)
        , src(s)
        , inverse(t.inverted())
        , extraAlpha(alpha + 1)
        , maxX(s.width - 1)
        , maxY(s.height - 1)
    {
    }

    void setEdgeTableYPos(int y) noexcept
    {
        currentY = y;
        linePixels = reinterpret_cast<juce::PixelARGB*>(dest.getLinePointer(y));
    }

    void handleEdgeTablePixel(int x, int alphaLevel) noexcept
    {
        juce::PixelARGB p;
        generate(&p, x, 1);
        linePixels[x].blend(p, (juce::uint32)(alphaLevel * extraAlpha) >> 8);
    }

    void handleEdgeTablePixelFull(int x) noexcept
    {
        juce::PixelARGB p;
        generate(&p, x, 1);
        linePixels[x].blend(p, (juce::uint32) extraAlpha);
    }

    void handleEdgeTableLine(int x, int width, int alphaLevel) noexcept
    {
        if ((int) span.size() < width)
            span.resize((size_t) width);
        generate(span.data(), x, width);
        alphaLevel = (alphaLevel * extraAlpha) >> 8;
        blendRun(linePixels + x, span.data(), width, alphaLevel);
    }

    void handleEdgeTableLineFull(int x, int width) noexcept { handleEdgeTableLine(x, width, 255); }

    void handleEdgeTableRectangle(int x, int y, int width, int height, int alphaLevel) noexcept
    {
        while (--height >= 0)
        {
            setEdgeTableYPos(y++);
            handleEdgeTableLine(x, width, alphaLevel);
        }
    }

    void handleEdgeTableRectangleFull(int x, int y, int width, int height) noexcept
    {
        handleEdgeTableRectangle(x, y, width, height, 255);
    }

private:
    void generate(juce::PixelARGB* out, int x, int count)
    {
        if (count < kShortSpan)
        {
            // A line's lone end pixels: stepped as the renderer steps them, and nothing kept.
            int positions[kShortSpan], hiResY = 0;
            spanPositions(inverse, x, count, (float) currentY, positions, hiResY);
            for (int i = 0; i < count; ++i)
                out[i] = sampleAt(src, positions[i], hiResY);
            return;
        }
        if (x != spanX || count != spanCount)
        {
            spanX = x;
            spanCount = count;
            hiResX.resize((size_t) count);
            int rowY = 0; // each row forms its own below
            spanPositions(inverse, x, count, 0.0f, hiResX.data(), rowY);
            along[0].resize((size_t) count * 4);
            along[1].resize((size_t) count * 4);
            alongLine[0] = alongLine[1] = -1;
            // The positions only grow (or only shrink), so those with both source pixels inside
            // the source form one run.
            inFrom = 0;
            while (inFrom < count && !juce::isPositiveAndBelow(hiResX[(size_t) inFrom] >> 8, maxX))
                ++inFrom;
            inTo = inFrom;
            while (inTo < count && juce::isPositiveAndBelow(hiResX[(size_t) inTo] >> 8, maxX))
                ++inTo;
        }
        float x1 = (float) x + 0.5f, y1 = (float) currentY + 0.5f;
        inverse.transformPoint(x1, y1);
        const int hiResY = (int) (y1 * 256.0f) - 128;
        const int sy = hiResY >> 8;
        const bool inside = juce::isPositiveAndBelow(sy, maxY);
        const juce::uint16* top = inside ? lineAlong(sy) : nullptr;
        const juce::uint16* bottom = inside ? lineAlong(sy + 1) : nullptr;
        const auto fy = (juce::uint32)(hiResY & 255);
        const int from = inside ? inFrom : count, to = inside ? inTo : count;
        for (int i = 0; i < from; ++i)
            out[i] = sampleAt(src, hiResX[(size_t) i], hiResY);
        {
            // One plain pass over the run's channels, which the compiler widens into vectors.
            auto* o = reinterpret_cast<juce::uint8*>(out);
            const juce::uint32 up = 256 - fy;
            for (int k = 4 * from; k < 4 * to; ++k)
                o[k] = (juce::uint8)((256 * 128 + up * top[k] + fy * bottom[k]) >> 16);
        }
        for (int i = to; i < count; ++i)
            out[i] = sampleAt(src, hiResX[(size_t) i], hiResY);
    }

    // The pass along x over source line `line` for the current span, for the pixels whose two
    // source pixels both lie inside the source.
    const juce::uint16* lineAlong(int line)
    {
        for (int k = 0; k < 2; ++k)
            if (alongLine[k] == line)
                return along[k].data();
        const int k = alongLine[0] == line - 1 ? 1 : 0; // keep the line above
        const auto* in = src.getLinePointer(line);
        auto* o = along[k].data();
        for (int i = inFrom; i < inTo; ++i)
        {
            const int h = hiResX[(size_t) i];
            const auto* a = in + (h >> 8) * src.pixelStride;
            const auto fx = (juce::uint32)(h & 255);
            for (int c = 0; c < 4; ++c)
                o[4 * i + c] = (juce::uint16)((256 - fx) * a[c] + fx * a[c + src.pixelStride]);
        }
        alongLine[k] = line;
        return o;
    }

    static constexpr int kShortSpan = 16;
    juce::Image::BitmapData& dest;
    const juce::Image::BitmapData& src;
    const juce::AffineTransform inverse;
    const int extraAlpha, maxX, maxY;
    int currentY = 0;
    juce::PixelARGB* linePixels = nullptr;
    std::vector<juce::PixelARGB> span;

    int spanX = 0, spanCount = -1, inFrom = 0, inTo = 0;
    std::vector<int> hiResX;
    std::vector<juce::uint16> along[2];
    int alongLine[2]{-1, -1};
};
} // namespace

bool drawStretched(juce::Image& image, const juce::Image& source, const juce::AffineTransform& transform, float opacity,
                   juce::EdgeTable clip)
{
    if (transform.mat01 != 0.0f || transform.mat10 != 0.0f || transform.isSingularity()
        || source.getFormat() != juce::Image::ARGB || image.getFormat() != juce::Image::ARGB)
        return false;
    const auto alpha = juce::Colours::black.withAlpha(opacity).getAlpha();
    if (alpha == 0)
        return true;

    // The renderer's own order: the source's outline clips the clip, then its edge table runs.
    juce::Path outline;
    outline.addRectangle(source.getBounds());
    clip.clipToEdgeTable(juce::EdgeTable(clip.getMaximumBounds(), outline, transform));
    if (clip.isEmpty())
        return true;

    juce::Image::BitmapData dest(image, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData src(source, juce::Image::BitmapData::readOnly);
    StretchFill fill(dest, src, transform, alpha);
    clip.iterate(fill);
    return true;
}

void blendLinearGradient(juce::Image& image, const juce::ColourGradient& gradient, int scale,
                         const juce::RectangleList<int>& area)
{
    constexpr int kRun = 64; // pixels looked up, then blended in one pass
    jassert(image.getFormat() == juce::Image::ARGB && !gradient.isRadial && scale >= 1);

    // The renderer's own set-up: pixel centres, then an offset-only transform folded into the points.
    auto g = gradient;
    g.multiplyOpacity(1.0f);
    auto t =
        (scale == 1 ? juce::AffineTransform() : juce::AffineTransform::scale((float) scale)).translated(-0.5f, -0.5f);
    if (t.isOnlyTranslation())
    {
        g.point1.applyTransform(t);
        g.point2.applyTransform(t);
        t = {};
    }
    juce::HeapBlock<juce::PixelARGB> table;
    const int entries = g.createLookupTable(t, table);
    LinearIndex index(g, t, entries - 1);

    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    for (auto r : area)
    {
        r = r.getIntersection(image.getBounds());
        for (int y = r.getY(); y < r.getBottom(); ++y)
        {
            index.setY(y);
            auto* row = reinterpret_cast<juce::PixelARGB*>(data.getLinePointer(y));
            for (int x = r.getX(); x < r.getRight(); x += kRun)
            {
                const int n = std::min(kRun, r.getRight() - x);
                juce::PixelARGB colours[kRun];
                for (int i = 0; i < n; ++i)
                    colours[i] = table[index.at(x + i)];
                blendRun(row + x, colours, n, 255);
            }
        }
    }
}
} // namespace ui
