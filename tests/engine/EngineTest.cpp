#include "BlockLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

std::vector<std::vector<float>*> scratch(ob::Engine& e)
{
    return {&e.mono,  &e.xs1,   &e.ys1,     &e.xs2,     &e.ys2, &e.pan1L, &e.pan1R,
            &e.pan2L, &e.pan2R, &e.directL, &e.directR, &e.inL, &e.inR};
}

TEST(Engine, ResizeKeepsAtLeastOneZeroedSample)
{
    ob::Engine e;
    for (int n : {0, 1, -5, 64, 16})
    {
        for (auto* b : scratch(e))
            b->assign(b->size(), 3.0f); // dirty them
        e.resize(n);
        for (auto* b : scratch(e))
        {
            ASSERT_EQ(b->size(), static_cast<size_t>(std::max(n, 1))) << n;
            for (float v : *b)
                ASSERT_EQ(v, 0.0f);
        }
    }
}

TEST(Engine, PrepareResetsModulesAndLeavesGainsToBePrimed)
{
    ob::Engine e;
    EXPECT_EQ(e.sampleRate, 48000.0);
    EXPECT_EQ(e.gainCoef, 0.0f);
    EXPECT_FALSE(e.gainsPrimed);
    EXPECT_TRUE(e.mono.empty());

    e.gainP2 = 0.3f;
    e.gainsPrimed = true;
    e.motion[0].hitCount = 5;
    e.prepare(44100.0, 256);
    EXPECT_EQ(e.sampleRate, 44100.0);
    EXPECT_EQ(e.gainCoef, static_cast<float>(std::exp(-1.0 / (0.02 * 44100.0))));
    EXPECT_FALSE(e.gainsPrimed);
    EXPECT_EQ(e.gainP2, 0.3f); // kept until the next block primes it
    EXPECT_EQ(e.mono.size(), 256u);
    EXPECT_EQ(e.inR.size(), 256u);
    EXPECT_EQ(e.motion[0].hitCount, 5);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(e.motion[i].getSampleRate(), 44100.0);
        EXPECT_EQ(e.spatializer[i].getSampleRate(), 44100.0);
        EXPECT_EQ(e.spatializer[i].getLineSize(), 16384);
    }
    EXPECT_EQ(e.dynamics.getSampleRate(), 44100.0);
    // Each panner draws its own random walk.
    EXPECT_NEAR(e.motion[0].driftTarget().x, 0.656431f, 1e-5f);
    EXPECT_NEAR(e.motion[1].driftTarget().x, 0.930813f, 1e-5f);
}

TEST(Engine, FirstBlockTakesTheGainsThenTheyGlideAndPannerLevelsLandOnZero)
{
    ob::Engine e;
    e.prepare(48000.0, 480);
    auto P = obtest::defaultParams();
    P.input = 2.0f;
    P.level_p1 = 0.5f;
    P.level_p2 = 0.25f;
    P.level_direct = 0.125f;
    std::vector<float> in(480, 0.1f), l(480), r(480);
    obtest::runBlock(e, P, in.data(), nullptr, 480, l.data(), r.data());
    EXPECT_TRUE(e.gainsPrimed);
    EXPECT_EQ(e.gainInput, 2.0f);
    EXPECT_EQ(e.gainP1, 0.5f);
    EXPECT_EQ(e.gainP2, 0.25f);
    EXPECT_EQ(e.gainDirect, 0.125f);

    // 20 ms time constant, then Panner 2 and the direct level switched off.
    P.level_p1 = 1.0f;
    obtest::runBlock(e, P, in.data(), nullptr, 480, l.data(), r.data()); // 10 ms
    EXPECT_NEAR(e.gainP1, 1.0f - 0.5f * std::exp(-0.5f), 1e-4f);
    P.level_p2 = 0.0f;
    P.level_direct = 0.0f;
    for (int b = 0; b < 100; ++b)
        obtest::runBlock(e, P, in.data(), nullptr, 480, l.data(), r.data());
    EXPECT_EQ(e.gainP2, 0.0f);
    EXPECT_GT(e.gainDirect, 0.0f); // no snap for the direct level
    EXPECT_LT(e.gainDirect, 1e-6f);
}

TEST(Engine, ExtremeButLegalSettingsStayFinite)
{
    ob::Engine e;
    e.prepare(44100.0, 333);
    constexpr int n = 333;
    std::vector<float> a(n), b(n), l(n), r(n);
    uint32_t s = 99;
    for (int block = 0; block < 160; ++block)
    {
        for (int i = 0; i < n; ++i)
        {
            s = s * 1664525u + 1013904223u;
            a[i] = (s & 8u) ? 1.0f : -1.0f;
            b[i] = (s & 16u) ? 1.0f : (block % 3 ? -1.0f : 0.0f);
        }
        auto P = obtest::heavyParams();
        for (int k = 0; k < 2; ++k)
        {
            auto& q = P.panner[k];
            q.mode = static_cast<ob::Mode>((block / 4 + k) % 4);
            q.path = static_cast<ob::Path>((block + k) % 4);
            q.shape = static_cast<ob::Shape>((block / 2) % 4);
            q.trigger = static_cast<ob::Trigger>((block + 2 * k) % 5);
            q.reverse = block % 3 == 0;
            q.rate = 8.0 * 12.0;
            q.offset = 1.0f;
            q.width = q.depth = 1.0f;
            q.center = k ? -1.0f : 1.0f;
            q.front_back = 1.0f;
            q.distance = 1.0f;
            q.predelay = block % 5 ? 100.0f : 0.0f;
            q.mod_delay = 20.0f;
            q.sens = 1.0f;
            q.trig_hp = block % 2 ? 5000.0f : 20.0f;
        }
        P.link = block % 7 == 0;
        P.dyn_place = static_cast<ob::DynPlace>(block % 4);
        P.drive = 24.0f;
        P.character = block % 2 ? 1.0f : -1.0f;
        P.dyn_hp = 1000.0f;
        P.dyn_lp = 1000.0f;
        P.input = 3.98f;                                   // +12 dB
        P.level_p1 = P.level_p2 = P.level_direct = 1.995f; // +6 dB
        obtest::runBlock(e, P, a.data(), block % 2 ? b.data() : nullptr, n, l.data(), r.data());
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << "block " << block;
    }
}

} // namespace
