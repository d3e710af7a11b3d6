#include "ui/Fill.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// PixelARGB::blend on four pixels: each channel becomes min(255, src + dest * (256 - src alpha) / 256).
inline __m128i blend4(__m128i dest, __m128i src) noexcept
{
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256);
    const auto half = [&](__m128i d, __m128i s)
    {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, alpha)), 8), s);
    };
    return _mm_packus_epi16(half(_mm_unpacklo_epi8(dest, zero), _mm_unpacklo_epi8(src, zero)),
                            half(_mm_unpackhi_epi8(dest, zero), _mm_unpackhi_epi8(src, zero)));
}
#endif
} // namespace

void blendLinearGradient(juce::Image& image, const juce::ColourGradient& gradient, int scale,
                         const juce::RectangleList<int>& area)
{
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
            int x = r.getX();
#if defined(__SSE2__)
            for (; x + 4 <= r.getRight(); x += 4)
            {
                const __m128i src = _mm_set_epi32(
                    (int) table[index.at(x + 3)].getNativeARGB(), (int) table[index.at(x + 2)].getNativeARGB(),
                    (int) table[index.at(x + 1)].getNativeARGB(), (int) table[index.at(x)].getNativeARGB());
                auto* at = reinterpret_cast<__m128i*>(row + x);
                _mm_storeu_si128(at, blend4(_mm_loadu_si128(at), src));
            }
#endif
            for (; x < r.getRight(); ++x)
                row[x].blend(table[index.at(x)]);
        }
    }
}
} // namespace ui
