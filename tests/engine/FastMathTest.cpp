// Each fast function against the exact value (long double library functions) over its whole
// input range, fold points and range ends included: the largest error must stay inside the
// bound stated beside the function.

#include "engine/FastMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

namespace fm = ob::fastmath;
using Exact = long double;
constexpr Exact kPi = 3.141592653589793238462643383279502884L;

// Every float of [lo, hi) whose bit pattern is a multiple of `stride` apart, plus `extra`.
std::vector<float> floatsIn(float lo, float hi, int32_t stride, std::vector<float> extra = {})
{
    int32_t bits, end;
    std::memcpy(&bits, &lo, sizeof bits);
    std::memcpy(&end, &hi, sizeof end);
    for (; bits < end; bits += stride)
    {
        float v;
        std::memcpy(&v, &bits, sizeof v);
        extra.push_back(v);
    }
    return extra;
}

// Evenly spaced values of [lo, hi], ends included, and on both sides of `points`.
std::vector<double> sweep(double lo, double hi, int steps, const std::vector<double>& points = {})
{
    std::vector<double> v;
    for (int i = 0; i <= steps; ++i)
        v.push_back(lo + (hi - lo) * i / steps);
    for (const double p : points)
        for (const double d : {-1e-12, 0.0, 1e-12})
            v.push_back(p + d);
    return v;
}

struct Case
{
    std::string name;
    std::vector<double> inputs;
    std::function<double(double)> fast;
    std::function<Exact(double)> exact;
    double bound;
    bool relative = false;
    Exact growth = 0; // a part of the bound that grows with the result: growth * |result|
};

std::vector<Case> cases()
{
    const auto mag = [](float v) { return static_cast<double>(v); };
    std::vector<double> positive, any, envelopes;
    for (const float v : floatsIn(1e-9f, 3.4e38f, 4099, {1.0f, 0.70710677f, 0.70710683f, 1.4142135f, 2.0f}))
        positive.push_back(mag(v));
    for (const float v : floatsIn(1e-8f, 40.0f, 1031, {0.0f, 0.5f, 0.49999997f, 9.0f, 1e30f}))
        any.push_back(mag(v)), any.push_back(-mag(v));
    for (const float v : floatsIn(1e-3f, 100.0f, 2053, {87.0f, 88.0f}))
        envelopes.push_back(mag(v)), envelopes.push_back(-mag(v));
    // Both ends of the exp range and the small arguments, where only e^x - 1 keeps its digits.
    std::vector<double> tiny = any;
    tiny.insert(tiny.end(), envelopes.begin(), envelopes.end());

    return {
        {"sinPi", sweep(-0.5, 0.5, 200000), [](double x) { return fm::sinPi(static_cast<float>(x)); },
         [](double x) { return std::sin(kPi * static_cast<float>(x)); }, 2.5e-7},
        {"cosPi", sweep(-0.5, 0.5, 200000), [](double x) { return fm::cosPi(static_cast<float>(x)); },
         [](double x) { return std::cos(kPi * static_cast<float>(x)); }, 2.5e-7},
        {"sinPiPan", sweep(-fm::kPanReach, fm::kPanReach, 200000),
         [](double x) { return fm::sinPiPan(static_cast<float>(x)); },
         [](double x) { return std::sin(kPi * static_cast<float>(x)); }, 2.5e-7},
        {"cosPiPan", sweep(-fm::kPanReach, fm::kPanReach, 200000),
         [](double x) { return fm::cosPiPan(static_cast<float>(x)); },
         [](double x) { return std::cos(kPi * static_cast<float>(x)); }, 2.5e-7},
        // Phases as the motion forms them: negative, far into a song, both sides of each fold.
        {"sinTurn", sweep(-3.0, 3.0, 600000, {0.0, 0.25, 0.5, 0.75, 1.0, -0.25}), fm::sinTurn,
         [](double v) { return std::sin(2 * kPi * (v - std::floor(v))); }, 2.5e-7},
        {"sinTurn far", sweep(3.0e5, 3.0e5 + 2.0, 20000), fm::sinTurn,
         [](double v) { return std::sin(2 * kPi * (v - std::floor(v))); }, 2.5e-7},
        {"halfCosineEase", sweep(0.0, 1.0, 200000), [](double u) { return fm::halfCosineEase(u); },
         [](double u) { return 0.5L - 0.5L * std::cos(kPi * u); }, 1.5e-7},
        {"cosHalfTurn", sweep(0.0, 1.0, 200000), [](double v) { return fm::cosHalfTurn(v); },
         [](double v) { return std::cos(kPi * v); }, 3e-7},
        // The soft square's steep crossings, its flat tops and phases far into a song.
        {"softSquareTurn", sweep(-2.0, 2.0, 800000, {0.0, 0.25, 0.5, 0.75, 0.0255, 0.4745}), fm::softSquareTurn,
         [](double v) { return std::tanh(5 * std::sin(2 * kPi * (v - std::floor(v)))); }, 2.5e-7},
        {"softSquareTurn far", sweep(3.0e5, 3.0e5 + 1.0, 100000), fm::softSquareTurn,
         [](double v) { return std::tanh(5 * std::sin(2 * kPi * (v - std::floor(v)))); }, 2.5e-7},
        // Pan positions beyond the ends (position plus a stereo spread) hold the end's gains.
        {"panGains left", sweep(-1.5, 1.5, 300000, {-1.0, 1.0}),
         [](double a)
         {
             float l, r;
             fm::panGains(static_cast<float>(a), l, r);
             return l;
         },
         [](double a)
         {
             const Exact c = std::clamp(static_cast<Exact>(static_cast<float>(a)), Exact(-1), Exact(1));
             return std::sqrt(Exact(2)) * std::cos((c * 0.9L + 1) * kPi / 4);
         },
         2.5e-7},
        {"panGains right", sweep(-1.5, 1.5, 300000, {-1.0, 1.0}),
         [](double a)
         {
             float l, r;
             fm::panGains(static_cast<float>(a), l, r);
             return r;
         },
         [](double a)
         {
             const Exact c = std::clamp(static_cast<Exact>(static_cast<float>(a)), Exact(-1), Exact(1));
             return std::sqrt(Exact(2)) * std::sin((c * 0.9L + 1) * kPi / 4);
         },
         2.5e-7},
        {"expFloat", envelopes, [](double x) { return fm::expFloat(static_cast<float>(x)); },
         [](double x) { return std::exp(static_cast<Exact>(std::clamp(x, -87.0, 88.0))); }, 2.5e-7, true},
        {"log10Float", positive, [](double v) { return fm::log10Float(static_cast<float>(v)); },
         [](double v) { return std::log10(static_cast<Exact>(v)); }, 1.5e-7, false, 0x1p-23L},
        {"expm1Float", tiny, [](double x) { return fm::expm1Float(static_cast<float>(x)); },
         [](double x) { return std::expm1(static_cast<Exact>(std::clamp(x, -87.0, 88.0))); }, 2.5e-7, true},
        {"tanhFloat", any, [](double x) { return fm::tanhFloat(static_cast<float>(x)); },
         [](double x) { return std::tanh(static_cast<Exact>(x)); }, 2.5e-7, true},
    };
}

TEST(FastMath, EveryFunctionStaysWithinItsStatedBoundOverItsWholeRange)
{
    for (const Case& c : cases())
    {
        double worst = 0.0;
        double worstAt = 0.0;
        for (const double x : c.inputs)
        {
            const Exact want = c.exact(x);
            Exact err = std::fabs(static_cast<Exact>(c.fast(x)) - want);
            if (c.relative)
                err /= std::fabs(want);
            err -= c.growth * std::fabs(want);
            if (static_cast<double>(err) > worst)
                worst = static_cast<double>(err), worstAt = x;
        }
        EXPECT_LE(worst, c.bound) << c.name << " at " << worstAt;
        std::printf("%-16s worst error %.3g (bound %.3g)\n", c.name.c_str(), worst, c.bound);
    }
}

TEST(FastMath, ExactPointsAndSymmetries)
{
    EXPECT_EQ(fm::sinTurn(0.0), 0.0f);
    EXPECT_EQ(fm::sinTurn(0.5), 0.0f);
    EXPECT_EQ(fm::sinTurn(0.25), -fm::sinTurn(0.75));
    EXPECT_EQ(fm::log10Float(1.0f), 0.0f);
    EXPECT_EQ(fm::expFloat(0.0f), 1.0f);
    EXPECT_EQ(fm::expm1Float(0.0f), 0.0f);
    EXPECT_EQ(fm::tanhFloat(0.0f), 0.0f);
    float l, r;
    fm::panGains(0.0f, l, r); // the centre: both ears at unity
    EXPECT_EQ(l, 1.0f);
    EXPECT_EQ(r, 1.0f);
    for (const float x : {0.1f, 0.49f, 0.51f, 3.0f, 1e6f, INFINITY})
        EXPECT_EQ(fm::tanhFloat(-x), -fm::tanhFloat(x)) << x;
    EXPECT_EQ(fm::tanhFloat(INFINITY), 1.0f);
    EXPECT_EQ(fm::expFloat(-1e30f), fm::expFloat(-87.0f)); // held at the range ends, never 0 or inf
    EXPECT_TRUE(std::isfinite(fm::expFloat(1e30f)));
}

} // namespace
