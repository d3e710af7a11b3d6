#pragma once

// Draws the fourteen rack images procedurally. Everything here is deterministic: integer hashes
// for noise, fixed constants, no clocks and no fonts, so running the generator twice (or in the
// test suite) gives the same pixels. Images are drawn at twice the size they are shown at.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace artgen
{
namespace detail
{
constexpr double kPi = 3.14159265358979323846;

inline double clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }
inline double mix(double a, double b, double t) { return a + (b - a) * t; }
inline double smoothstep(double e0, double e1, double x)
{
    const auto t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}
// Pixel coverage of a shape whose signed distance (negative inside) is d.
inline double cover(double d) { return clamp01(0.5 - d); }

inline uint32_t hash3(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}
inline double rnd(int x, int y, uint32_t seed)
{
    return (hash3((uint32_t) x, (uint32_t) y, seed) >> 8) * (1.0 / 16777216.0);
}
inline int wrap(int v, int period) { return ((v % period) + period) % period; }

// Smooth value noise on a lattice of cw x ch pixels that repeats every px x py cells, so a
// texture built from it tiles without seams.
inline double valueNoise(double x, double y, double cw, double ch, int px, int py, uint32_t seed)
{
    const auto fx = x / cw, fy = y / ch;
    const auto ix = (int) std::floor(fx), iy = (int) std::floor(fy);
    auto tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3.0 - 2.0 * tx);
    ty = ty * ty * (3.0 - 2.0 * ty);
    auto at = [&](int cx, int cy) { return rnd(wrap(cx, px), wrap(cy, py), seed); };
    const auto a = mix(at(ix, iy), at(ix + 1, iy), tx);
    const auto b = mix(at(ix, iy + 1), at(ix + 1, iy + 1), tx);
    return mix(a, b, ty);
}

// Signed distance to a rounded rectangle centred on (cx, cy), half sizes hw, hh, radius r.
inline double roundBox(double x, double y, double cx, double cy, double hw, double hh, double r)
{
    const auto qx = std::abs(x - cx) - (hw - r), qy = std::abs(y - cy) - (hh - r);
    const auto ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

// Straight-alpha float canvas with source-over compositing; converted to a JUCE image at the end.
struct Canvas
{
    int w, h;
    std::vector<double> px; // r, g, b, a in 0..1

    Canvas(int width, int height)
        : w(width)
        , h(height)
        , px((size_t) (width * height * 4), 0.0)
    {
    }

    void over(int x, int y, double r, double g, double b, double a)
    {
        a = clamp01(a);
        if (a <= 0.0)
            return;
        auto* p = at(x, y);
        const auto outA = a + p[3] * (1.0 - a);
        if (outA <= 0.0)
            return;
        const auto k = p[3] * (1.0 - a);
        p[0] = (r * a + p[0] * k) / outA;
        p[1] = (g * a + p[1] * k) / outA;
        p[2] = (b * a + p[2] * k) / outA;
        p[3] = outA;
    }
    void set(int x, int y, double r, double g, double b, double a = 1.0)
    {
        auto* p = at(x, y);
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
    double* at(int x, int y) { return &px[(size_t) ((y * w + x) * 4)]; }
    const double* at(int x, int y) const { return &px[(size_t) ((y * w + x) * 4)]; }

    template <typename Fn> void forEach(Fn&& fn)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                fn(x, y, x + 0.5, y + 0.5);
    }

    // Shifts the opaque colour so its mean lands on the given 8-bit target.
    void setMeanColour(double r, double g, double b)
    {
        double sum[3] = {0, 0, 0};
        for (size_t i = 0; i < px.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                sum[c] += px[i + (size_t) c];
        const double n = (double) w * h, target[3] = {r / 255.0, g / 255.0, b / 255.0};
        for (size_t i = 0; i < px.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                px[i + (size_t) c] = clamp01(px[i + (size_t) c] + target[c] - sum[c] / n);
    }

    juce::Image toImage(bool withAlpha) const
    {
        juce::Image img(withAlpha ? juce::Image::ARGB : juce::Image::RGB, w, h, true, juce::SoftwareImageType());
        juce::Image::BitmapData data(img, juce::Image::BitmapData::writeOnly);
        auto byte = [](double v) { return (juce::uint8) std::lround(clamp01(v) * 255.0); };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto* p = at(x, y);
                const auto a = withAlpha ? byte(p[3]) : (juce::uint8) 255;
                data.setPixelColour(x, y, juce::Colour(byte(p[0]), byte(p[1]), byte(p[2]), a));
            }
        return img;
    }
};

struct Rgb
{
    double r, g, b;
};
inline Rgb rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }
inline Rgb lerp(Rgb a, Rgb b, double t) { return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)}; }
inline Rgb scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }

//==============================================================================
// Frame with a bevelled rim around a transparent window.
inline Canvas bezel()
{
    Canvas c(240, 180);
    const double cx = 120, cy = 90;
    c.forEach(
        [&](int x, int y, double fx, double fy)
        {
            const auto outer = roundBox(fx, fy, cx, cy, 119, 89, 22);
            const auto inner = roundBox(fx, fy, cx, cy, 94, 64, 10); // window
            const auto a = cover(outer) * clamp01(inner + 0.5);
            if (a <= 0)
                return;
            const auto depthOut = -outer, depthIn = inner; // distances into the frame
            const auto v = fy / 180.0;
            auto col = lerp(rgb(58, 58, 61), rgb(30, 30, 32), v);
            // Outer bevel: lit from above.
            if (depthOut < 7)
            {
                const auto t = 1.0 - depthOut / 7.0;
                const auto ny = (fy - cy) / 90.0;
                col = lerp(col, ny < 0 ? rgb(96, 96, 100) : rgb(14, 14, 15), t * std::abs(ny) * 0.9);
            }
            // Inner bevel falls away into the window: dark at the top, catching light below.
            if (depthIn < 6)
            {
                const auto t = 1.0 - depthIn / 6.0;
                const auto ny = (fy - cy) / 65.0;
                col = lerp(col, ny < 0 ? rgb(10, 10, 11) : rgb(88, 88, 92), t * clamp01(std::abs(ny) * 1.2));
            }
            const auto grain = (valueNoise(fx, fy, 2, 2, 120, 90, 11) - 0.5) * 0.03;
            col = {col.r + grain, col.g + grain, col.b + grain};
            // Crisp dark lines at both edges.
            const auto edge = std::max(cover(std::abs(depthOut - 0.5) - 0.5), cover(std::abs(depthIn - 0.5) - 0.5));
            col = lerp(col, rgb(6, 6, 7), edge * 0.8);
            c.set(x, y, col.r, col.g, col.b, a);
        });
    return c;
}

//==============================================================================
// Push-button faces: 22 px corners so they nine-slice cleanly.
inline Canvas buttonFace(bool pressed)
{
    Canvas c(200, 64);
    const double cx = 100, cy = pressed ? 32.5 : 31.0, hw = 97.5, hh = pressed ? 29.0 : 29.5, rad = 11;
    c.forEach(
        [&](int x, int y, double fx, double fy)
        {
            // Soft shadow below a raised button; a thin light lip under a pressed one.
            if (!pressed)
            {
                const auto d = roundBox(fx, fy, cx, cy + 2.5, hw, hh, rad);
                c.over(x, y, 0, 0, 0, 0.55 * (1.0 - smoothstep(-1.0, 3.5, d)));
            }
            else
            {
                const auto d = roundBox(fx, fy, cx, cy + 1.0, hw + 0.5, hh, rad);
                c.over(x, y, 1, 1, 1, 0.07 * cover(d) * smoothstep(cy, cy + hh, fy));
            }
            const auto d = roundBox(fx, fy, cx, cy, hw, hh, rad);
            const auto a = cover(d);
            if (a <= 0)
                return;
            const auto v = clamp01((fy - (cy - hh)) / (2 * hh));
            Rgb col = pressed ? lerp(rgb(21, 21, 21), rgb(36, 35, 34), v)
                              : lerp(rgb(64, 63, 61), rgb(33, 32, 31), std::pow(v, 0.8));
            const auto depth = -d;
            if (pressed)
            {
                // Inner shadow along the top edge.
                col = scale(col, 1.0 - 0.55 * (1.0 - smoothstep(0.0, 9.0, fy - (cy - hh))));
                col = scale(col, 1.0 - 0.25 * (1.0 - smoothstep(0.0, 4.0, depth)));
            }
            else
            {
                // Light top edge and a bevel that darkens towards the bottom rim.
                const auto lip = (1.0 - smoothstep(1.0, 3.5, depth)) * (1.0 - smoothstep(0.15, 0.6, v));
                col = lerp(col, rgb(150, 148, 142), lip * 0.75);
                const auto low = (1.0 - smoothstep(1.0, 4.0, depth)) * smoothstep(0.5, 1.0, v);
                col = scale(col, 1.0 - 0.35 * low);
            }
            const auto n = (valueNoise(fx, fy, 1.5, 1.5, 1000, 1000, pressed ? 3u : 4u) - 0.5) * 0.02;
            col = {col.r + n, col.g + n, col.b + n};
            // Dark outline.
            col = lerp(col, rgb(5, 5, 5), (1.0 - smoothstep(0.4, 1.6, depth)) * 0.9);
            c.over(x, y, col.r, col.g, col.b, a);
        });
    return c;
}

//==============================================================================
// Two diagonal sheen bands rising to the right, white with low alpha.
inline Canvas glass()
{
    Canvas c(512, 320);
    std::vector<double> alpha((size_t) (512 * 320));
    const double k = 0.42, norm = std::sqrt(1 + k * k);
    double sum = 0;
    c.forEach(
        [&](int x, int y, double fx, double fy)
        {
            const auto along = (fy + k * fx) / norm; // constant along lines rising to the right
            auto band = [&](double centre, double halfWidth, double peak)
            {
                const auto d = std::abs(along - centre) / halfWidth;
                return peak * (1.0 - smoothstep(0.55, 1.0, d));
            };
            auto a = band(150, 46, 0.11) + band(236, 15, 0.085);
            a *= 0.55 + 0.45 * (1.0 - fy / 320.0);         // brighter near the top
            a += 0.05 * (1.0 - smoothstep(0.0, 70.0, fy)); // faint top reflection
            alpha[(size_t) (y * 512 + x)] = a;
            sum += a;
        });
    const auto gain = (17.0 / 255.0) / (sum / (512.0 * 320.0));
    c.forEach([&](int x, int y, double, double) { c.set(x, y, 1, 1, 1, alpha[(size_t) (y * 512 + x)] * gain); });
    return c;
}

//==============================================================================
// Circular brushed ("spun") metal: concentric fine rings plus the anisotropic highlight that
// turned metal shows, two bright lobes opposite each other.
inline double spun(double dx, double dy, double radius, uint32_t seed, double lightAngle)
{
    const auto r = std::sqrt(dx * dx + dy * dy);
    const auto th = std::atan2(dy, dx);
    const auto lobes = std::pow(std::abs(std::cos(th - lightAngle)), 5.0);
    const auto ring = rnd((int) std::floor(r * 1.7), 0, seed) - 0.5;
    const auto ring2 = valueNoise(r, 0.0, 6.0, 1.0, 1000, 1, seed + 1) - 0.5;
    return 0.62 + 0.3 * lobes + 0.05 * ring + 0.08 * ring2 - 0.08 * (r / radius);
}

inline Canvas knob3d()
{
    Canvas c(400, 400);
    const double cx = 200, cy = 192;
    c.forEach(
        [&](int x, int y, double fx, double fy)
        {
            // Drop shadow below.
            const auto sd = std::hypot((fx - cx) / 1.0, (fy - cy - 12) / 0.97) - 172;
            c.over(x, y, 0, 0, 0, 0.6 * (1.0 - smoothstep(-14.0, 16.0, sd)));
            const auto dx = fx - cx, dy = fy - cy, r = std::hypot(dx, dy);
            const auto ny = dy / 175.0;
            // Body.
            auto a = cover(r - 170);
            if (a <= 0)
                return;
            Rgb col = lerp(rgb(44, 41, 39), rgb(16, 15, 15), clamp01(0.5 + 0.5 * ny));
            // Copper rim ring with a rounded profile.
            if (r > 146)
            {
                const auto t = (r - 146) / 24.0;
                const auto prof = std::sin(t * kPi);
                const auto light =
                    0.55 - 0.45 * ny + 0.25 * (std::pow(std::abs(std::cos(std::atan2(dy, dx) + 2.3)), 8.0));
                auto copper = scale(rgb(200, 138, 88), 0.35 + 0.75 * light * prof);
                col = lerp(col, copper, smoothstep(146, 149, r) * (1.0 - smoothstep(168, 170, r) * 0.3));
            }
            // Dark gap then the bronze cap.
            if (r < 130)
            {
                const auto s = spun(dx, dy, 124, 21, -kPi / 4);
                auto bronze = scale(rgb(176, 128, 82), s);
                bronze = lerp(bronze, rgb(250, 226, 190),
                              0.25 * std::pow(clamp01(1.0 - std::hypot(dx + 40, dy + 45) / 90), 2.0));
                const auto edge = 1.0 - smoothstep(118, 124, r);
                bronze = scale(bronze, 0.55 + 0.45 * edge);
                col = lerp(col, bronze, cover(r - 124));
                col = lerp(col, rgb(12, 10, 9), cover(std::abs(r - 124.5) - 1.0) * 0.8);
            }
            c.over(x, y, col.r, col.g, col.b, a);
        });
    return c;
}

//==============================================================================
inline Canvas lampGlow()
{
    Canvas c(48, 48);
    c.forEach(
        [&](int x, int y, double fx, double fy)
        {
            const auto r = std::hypot(fx - 24, fy - 24);
            const auto a = std::exp(-std::pow(r / 11.5, 2.2)) * (1.0 - smoothstep(19.0, 24.0, r));
            c.set(x, y, 1, 1, 1, a);
        });
    return c;
}

// Dark glass lens, exactly 36 px across, on transparent ground.
inline Canvas lampOff()
{
    Canvas c(48, 48);
    c.forEach(
        [&](int x, int y, double fx, double fy)
        {
            const auto dx = fx - 24, dy = fy - 24, r = std::hypot(dx, dy);
            const auto a = cover(r - 18);
            if (a <= 0)
                return;
            const auto ny = dy / 18.0;
            // Metal bezel ring.
            Rgb col = lerp(rgb(62, 60, 57), rgb(14, 14, 14), clamp01(0.5 + 0.6 * ny));
            // Glass: a dark warm lens, lighter towards the lower right where light passes through.
            const auto g = std::hypot(dx - 4, dy - 5) / 15.0;
            Rgb glassCol = lerp(rgb(58, 40, 26), rgb(9, 8, 8), smoothstep(0.0, 1.1, g));
            glassCol = scale(glassCol, 1.0 - 0.35 * (1.0 - smoothstep(-16.0, -4.0, dy)));
            col = lerp(col, glassCol, cover(r - 14.5));
            col = lerp(col, rgb(3, 3, 3), cover(std::abs(r - 14.8) - 0.6) * 0.9);
            // Specular highlight at the upper left and a faint reflection below.
            const auto glint = std::exp(-std::pow(std::hypot((dx + 4.5) / 1.3, dy + 6.0) / 3.0, 2.0));
            col = lerp(col, rgb(255, 255, 255), 0.55 * glint);
            const auto refl = (1.0 - smoothstep(0.0, 2.2, std::abs(r - 11.5))) * smoothstep(4.0, 12.0, dy);
            col = lerp(col, rgb(200, 160, 120), 0.18 * refl);
            c.set(x, y, col.r, col.g, col.b, a);
        });
    return c;
}

inline Canvas meterGlow()
{
    Canvas c(512, 320);
    c.forEach(
        [&](int x, int y, double fx, double fy)
        {
            const auto dx = (fx - 256) / 200.0, dy = (fy - 160) / 118.0;
            const auto d2 = dx * dx + dy * dy;
            const auto a =
                0.92 * std::exp(-2.6 * d2)
                * (1.0
                   - smoothstep(0.75, 1.0, std::sqrt(std::max(std::abs(fx - 256) / 256, std::abs(fy - 160) / 160))));
            c.set(x, y, 1.0, 204 / 255.0, 122 / 255.0, a);
        });
    return c;
}

//==============================================================================
// Near-black powder coat: fine 2 px grains, a little mottling and rare bright flecks. Tiles.
inline Canvas powder()
{
    Canvas c(1024, 1024);
    c.forEach(
        [&](int x, int y, double fx, double fy)
        {
            const auto g1 = valueNoise(fx, fy, 1.6, 1.6, 640, 640, 31) - 0.5;
            const auto g2 = valueNoise(fx, fy, 5.0, 5.0, 1024 / 5 + 1, 1024 / 5 + 1, 32) - 0.5;
            const auto m = valueNoise(fx, fy, 64, 64, 16, 16, 33) - 0.5;
            auto v = 0.030 * g1 + 0.020 * g2 + 0.012 * m + 0.010 * (rnd(x, y, 34) - 0.5);
            if (rnd(x / 2, y / 2, 35) > 0.992)
                v += 0.05 * rnd(x, y, 36);
            c.set(x, y, 27 / 255.0 + v, 26 / 255.0 + v, 25 / 255.0 + v * 0.9);
        });
    c.setMeanColour(27, 26, 25);
    return c;
}

//==============================================================================
// Teal-green hammertone: a height field of overlapping dimples (periodic cellular noise)
// lit from the upper left, with light specks. Tiles.
inline double cellular(double x, double y, double cell, int px, int py, uint32_t seed)
{
    const auto ix = (int) std::floor(x / cell), iy = (int) std::floor(y / cell);
    double best = 1e9;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
        {
            const auto cxI = ix + i, cyI = iy + j;
            const auto wx = wrap(cxI, px), wy = wrap(cyI, py);
            const auto fx = (cxI + 0.15 + 0.7 * rnd(wx, wy, seed)) * cell;
            const auto fy = (cyI + 0.15 + 0.7 * rnd(wx, wy, seed + 7)) * cell;
            best = std::min(best, std::hypot(x - fx, y - fy));
        }
    return best / cell;
}

inline Canvas rackPlate()
{
    Canvas c(512, 256);
    auto height = [](double x, double y)
    {
        const auto d1 = cellular(x, y, 16, 32, 16, 41);
        const auto d2 = cellular(x, y, 8, 64, 32, 42);
        return std::sqrt(d1) * 1.0 + std::sqrt(d2) * 0.35;
    };
    c.forEach(
        [&](int x, int y, double fx, double fy)
        {
            const auto hx = height(fx + 0.7, fy) - height(fx - 0.7, fy);
            const auto hy = height(fx, fy + 0.7) - height(fx, fy - 0.7);
            const auto light = std::clamp(-(hx * -0.7 + hy * -0.7) * 2.2, -0.6, 0.6); // from upper left
            const auto mott = valueNoise(fx, fy, 32, 32, 16, 8, 43) - 0.5;
            auto k = 1.0 + 0.34 * light + 0.07 * mott + 0.04 * (rnd(x, y, 44) - 0.5);
            Rgb col = scale(rgb(78, 133, 118), k);
            const auto speck = rnd(x / 2, y / 2, 45);
            if (speck > 0.992)
                col = lerp(col, rgb(196, 228, 216), 0.25 + 0.3 * rnd(x, y, 46));
            c.set(x, y, col.r, col.g, col.b);
        });
    c.setMeanColour(78, 133, 118);
    return c;
}

//==============================================================================
// Recess rim: dark inner shadow about 10 px deep, heavier at the top, interior left clear.
inline Canvas recess()
{
    Canvas c(320, 320);
    c.forEach(
        [&](int x, int y, double fx, double fy)
        {
            const auto d = roundBox(fx, fy, 160, 160, 160, 160, 16);
            const auto depth = -d;
            const auto a = cover(d);
            if (a <= 0 || depth > 12)
                return;
            const auto topBias = 1.0 + 0.5 * (1.0 - smoothstep(0.0, 40.0, fy)) - 0.35 * smoothstep(280.0, 320.0, fy);
            auto shade = 0.8 * std::pow(1.0 - smoothstep(0.0, 11.0, depth), 1.6) * topBias;
            shade = std::max(shade, 0.92 * (1.0 - smoothstep(0.5, 2.0, depth)));
            c.set(x, y, 0, 0, 0, clamp01(shade) * a);
            // A faint catch-light along the bottom lip.
            if (fy > 314 && depth < 3)
                c.over(x, y, 1, 1, 1, 0.10 * (1.0 - smoothstep(1.0, 3.0, depth)) * smoothstep(314.0, 318.0, fy));
        });
    return c;
}

//==============================================================================
// The knob proper spans the inner 100 px radius; the margin stays clear for the scale dots and
// the pointer tick drawn just outside the cap.
inline Canvas rackKnob()
{
    Canvas c(320, 320);
    const double cx = 160, cy = 160;
    c.forEach(
        [&](int x, int y, double fx, double fy)
        {
            const auto dx = fx - cx, dy = fy - cy, r = std::hypot(dx, dy);
            // Contact shadow, mostly below.
            const auto sd = std::hypot(dx, dy - 5) - 99;
            c.over(x, y, 0, 0, 0, 0.55 * (1.0 - smoothstep(-5.0, 8.0, sd)));
            const auto a = cover(r - 100);
            if (a <= 0)
                return;
            const auto ny = dy / 100.0;
            // Bright outer rim.
            Rgb col = lerp(rgb(222, 222, 218), rgb(92, 92, 90), clamp01(0.5 + 0.6 * ny));
            // Dark ring, a shallow groove.
            const Rgb ring = lerp(rgb(40, 40, 41), rgb(12, 12, 13), clamp01(0.5 + 0.5 * ny));
            col = lerp(col, ring, cover(r - 95));
            // Spun aluminium cap with a bevelled edge.
            if (r < 88)
            {
                const auto s = spun(dx, dy, 86, 51, -kPi / 4);
                Rgb face = scale(rgb(228, 230, 232), s);
                face = lerp(face, rgb(255, 255, 255),
                            0.18 * std::pow(clamp01(1.0 - std::hypot(dx + 26, dy + 30) / 70), 2.0));
                const auto bevel = smoothstep(80.0, 86.0, r);
                face =
                    lerp(face, ny < 0 ? rgb(240, 240, 238) : rgb(110, 110, 112), bevel * clamp01(std::abs(ny) * 1.4));
                col = lerp(col, face, cover(r - 86));
                col = lerp(col, rgb(10, 10, 10), cover(std::abs(r - 86.5) - 0.8) * 0.7);
            }
            c.over(x, y, col.r, col.g, col.b, a);
        });
    return c;
}

//==============================================================================
inline Canvas screw()
{
    Canvas c(56, 56);
    const double cx = 28, cy = 28, R = 23;
    c.forEach(
        [&](int x, int y, double fx, double fy)
        {
            const auto dx = fx - cx, dy = fy - cy, r = std::hypot(dx, dy);
            c.over(x, y, 0, 0, 0, 0.6 * (1.0 - smoothstep(-2.0, 4.0, std::hypot(dx, dy - 1.5) - R)));
            const auto a = cover(r - R);
            if (a <= 0)
                return;
            // Domed head lit from the upper left.
            const auto nx = dx / (R + 4), ny = dy / (R + 4), nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
            const auto lambert = std::max(0.0, -0.45 * nx - 0.55 * ny + 0.7 * nz);
            Rgb col = scale(rgb(200, 202, 204), 0.35 + 0.75 * lambert);
            col = lerp(col, rgb(255, 255, 255), 0.5 * std::pow(std::max(0.0, 1 - std::hypot(dx + 8, dy + 9) / 9), 2.0));
            col = lerp(col, rgb(40, 40, 42), cover(std::abs(r - R + 0.8) - 0.8) * 0.7);
            // Diagonal slot, lower-left to upper-right.
            const auto s = (dx - dy) / std::sqrt(2.0), t = (dx + dy) / std::sqrt(2.0);
            const auto slot = roundBox(s, t, 0, 0, 21, 3.4, 1.0);
            if (slot < 1.0)
            {
                Rgb inside = lerp(rgb(10, 10, 11), rgb(60, 60, 62), smoothstep(-3.4, 3.4, t));
                col = lerp(col, inside, cover(slot));
                // Light catches the lower lip of the slot.
                col = lerp(col, rgb(235, 235, 235), 0.5 * cover(std::abs(slot) - 0.6) * smoothstep(0.0, 3.0, t));
            }
            c.over(x, y, col.r, col.g, col.b, a);
        });
    return c;
}

//==============================================================================
// Reddish-brown grain running along the strip, darker at both long edges.
inline Canvas wood()
{
    Canvas c(96, 1600);
    c.forEach(
        [&](int x, int y, double fx, double fy)
        {
            const auto warp = 9.0 * (valueNoise(0, fy, 1, 260, 1, 1000, 61) - 0.5)
                              + 3.0 * (valueNoise(0, fy, 1, 55, 1, 1000, 62) - 0.5);
            const auto gx = fx + warp + 4.0 * (valueNoise(fx, fy, 24, 140, 100, 100, 63) - 0.5);
            const auto rings = 0.5
                               + 0.5
                                     * std::sin(gx * 2 * kPi / 11.0 + 0.9 * std::sin(gx * 2 * kPi / 37.0)
                                                + 3.0 * valueNoise(fx, fy, 40, 400, 100, 100, 64));
            const auto late = std::pow(rings, 3.0);
            const auto fibre = valueNoise(fx, fy, 1.3, 38, 1000, 1000, 65) - 0.5;
            const auto fleck = valueNoise(fx, fy, 3, 9, 1000, 1000, 66) > 0.93 ? 0.08 : 0.0;
            Rgb col = lerp(rgb(134, 66, 40), rgb(78, 33, 20), late);
            col = scale(col, 1.0 + 0.16 * fibre + fleck);
            const auto u = std::abs(fx / 48.0 - 1.0);
            col = scale(col, 1.0 - 0.55 * std::pow(u, 2.4));
            c.set(x, y, col.r, col.g, col.b);
        });
    return c;
}
} // namespace detail

// One image: its file, its size in pixels, whether it keeps an alpha channel, and what draws it.
struct ImageSpec
{
    const char* file;
    int width, height;
    bool alpha;
    detail::Canvas (*draw)();
};

inline const std::array<ImageSpec, 14>& imageTable()
{
    using namespace detail;
    static const std::array<ImageSpec, 14> table{{
        {"bezel.png", 240, 180, true, bezel},
        {"button_down.png", 200, 64, true, [] { return buttonFace(true); }},
        {"button_up.png", 200, 64, true, [] { return buttonFace(false); }},
        {"glass.png", 512, 320, true, glass},
        {"knob3d.png", 400, 400, true, knob3d},
        {"lamp_glow.png", 48, 48, true, lampGlow},
        {"lamp_off.png", 48, 48, true, lampOff},
        {"meterglow.png", 512, 320, true, meterGlow},
        {"powder.png", 1024, 1024, false, powder},
        {"rack_knob.png", 320, 320, true, rackKnob},
        {"rack_plate.png", 512, 256, false, rackPlate},
        {"recess2.png", 320, 320, true, recess},
        {"screw.png", 56, 56, true, screw},
        {"wood2.png", 96, 1600, false, wood},
    }};
    return table;
}

inline juce::Image drawImage(const ImageSpec& item)
{
    const auto canvas = item.draw();
    jassert(canvas.w == item.width && canvas.h == item.height);
    return canvas.toImage(item.alpha);
}

// The IHDR fields every image must carry: 8-bit, colour type 6 (RGBA) or 2 (RGB), no interlace.
inline bool pngHeaderMatches(const juce::MemoryBlock& png, const ImageSpec& item)
{
    if (png.getSize() < 29)
        return false;
    const auto* b = static_cast<const juce::uint8*>(png.getData());
    static const juce::uint8 sig[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (std::memcmp(b, sig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [b](int at)
    { return (int) ((uint32_t) b[at] << 24 | (uint32_t) b[at + 1] << 16 | (uint32_t) b[at + 2] << 8 | b[at + 3]); };
    return be32(16) == item.width && be32(20) == item.height && b[24] == 8 && b[25] == (item.alpha ? 6 : 2)
           && b[28] == 0;
}

inline juce::MemoryBlock encodePng(const juce::Image& image)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    juce::PNGImageFormat().writeImageToStream(image, out);
    out.flush();
    return block;
}

// Draws every image into `folder`. Returns false if any file could not be written or its header is
// not what the table asks for.
inline bool writeAll(const juce::File& folder)
{
    if (!folder.createDirectory())
        return false;
    bool ok = true;
    for (const auto& item : imageTable())
    {
        const auto png = encodePng(drawImage(item));
        ok = pngHeaderMatches(png, item) && folder.getChildFile(item.file).replaceWithData(png.getData(), png.getSize())
             && ok;
    }
    return ok;
}
} // namespace artgen
