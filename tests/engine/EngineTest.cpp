#include "BlockLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr int kBlock = 480;

// A block of a tone with a burst at its start every fourth block, so the detectors fire.
std::vector<float> tone(int block, int n, float f)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<size_t>(i)] = (block % 4 == 0 && i < 200)
                                        ? (i % 2 ? 0.9f : -0.9f)
                                        : 0.3f * std::sin(f * static_cast<float>(block * n + i));
    return v;
}

struct Played
{
    std::vector<float> l, r, x[2], y[2];
    int hits[2]{};
};

// One block of heavy settings on engine e, with what it hands back copied out.
Played play(ob::Engine& e, const ob::Params& P, int block, int n, const ob::Transport& song = {})
{
    const auto a = tone(block, n, 0.021f), b = tone(block, n, 0.033f);
    Played out;
    out.l.resize(static_cast<size_t>(n));
    out.r.resize(static_cast<size_t>(n));
    const auto res = obtest::runBlock(e, P, a.data(), b.data(), n, out.l.data(), out.r.data(), song);
    for (int i = 0; i < 2; ++i)
    {
        out.x[i].assign(res.x[i], res.x[i] + n);
        out.y[i].assign(res.y[i], res.y[i] + n);
        out.hits[i] = res.hits[i];
    }
    return out;
}

void expectSame(const Played& a, const Played& b)
{
    EXPECT_EQ(a.l, b.l);
    EXPECT_EQ(a.r, b.r);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(a.x[i], b.x[i]);
        EXPECT_EQ(a.y[i], b.y[i]);
    }
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    float d = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        d = std::max(d, std::fabs(a[i] - b[i]));
    return d;
}

ob::Params heavyWithHits()
{
    auto P = obtest::heavyParams();
    P.panner[0].sens = P.panner[1].sens = 1.0f;
    return P;
}

// Whatever block size prepare() was told, and however the blocks' lengths then vary (longer
// ones grow the buffers), every block plays the same.
TEST(Engine, BlocksPlayTheSameWhateverSizeWasPrepared)
{
    const auto P = heavyWithHits();
    ob::Engine reference;
    reference.prepare(48000.0, 64);
    std::vector<Played> expected;
    const int lengths[] = {1, 64, 16, 5, 64, 1};
    for (int b = 0; b < 6; ++b)
        expected.push_back(play(reference, P, b, lengths[b]));
    for (int prepared : {0, 1, -5, 16})
    {
        SCOPED_TRACE(prepared);
        ob::Engine e;
        e.prepare(48000.0, prepared);
        for (int b = 0; b < 6; ++b)
            expectSame(play(e, P, b, lengths[b]), expected[static_cast<size_t>(b)]);
    }
}

// A prepared engine plays like a new one at the new rate (each panner's own random walk, the
// gains taken from the next block at once), except that the hit counts carry on.
TEST(Engine, PrepareStartsAfreshButKeepsTheHitCounts)
{
    auto P = heavyWithHits();
    P.panner[0].path = P.panner[1].path = ob::Path::drift;
    ob::Engine used;
    used.prepare(48000.0, kBlock);
    Played before;
    for (int b = 0; b < 12; ++b)
        before = play(used, P, b, kBlock);
    ASSERT_GT(before.hits[0], 0);
    ASSERT_GT(before.hits[1], 0);

    P.input = 2.0f;
    P.level_p1 = 0.5f;
    P.level_direct = 1.0f;
    used.prepare(44100.0, 256);
    ob::Engine fresh;
    fresh.prepare(44100.0, 256);
    Played f;
    for (int b = 0; b < 16; ++b)
    {
        SCOPED_TRACE(b);
        const auto u = play(used, P, b, 256);
        f = play(fresh, P, b, 256);
        expectSame(u, f);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(u.hits[i], before.hits[i] + f.hits[i]);
    }
    EXPECT_GT(largestDifference(f.x[0], f.x[1]), 0.05f); // each walk drawn from its own seed
}

// The first block after prepare() takes its gains at once; then they glide with a 20 ms time
// constant, and a panner level switched off lands on exactly 0 while the direct level only
// approaches it.
TEST(Engine, FirstBlockTakesTheGainsThenTheyGlideAndPannerLevelsLandOnZero)
{
    std::vector<float> in(kBlock, 0.1f), l(kBlock), r(kBlock);
    auto P = obtest::defaultParams();
    P.input = 2.0f;
    P.level_p1 = 0.0f;
    P.level_p2 = 0.0f;
    P.level_direct = 0.125f;
    ob::Engine direct;
    direct.prepare(48000.0, kBlock);
    obtest::runBlock(direct, P, in.data(), nullptr, kBlock, l.data(), r.data());
    for (int i = 0; i < kBlock; ++i)
        ASSERT_EQ(l[static_cast<size_t>(i)], 0.125f * (0.1f * 2.0f)) << i;

    P.level_direct = 1.0f;
    obtest::runBlock(direct, P, in.data(), nullptr, kBlock, l.data(), r.data()); // 10 ms
    EXPECT_NEAR(l[kBlock - 1] / 0.2f, 1.0f - 0.875f * std::exp(-0.5f), 1e-4f);

    P.level_direct = 0.0f;
    for (int b = 0; b < 100; ++b)
        obtest::runBlock(direct, P, in.data(), nullptr, kBlock, l.data(), r.data());
    EXPECT_GT(std::fabs(l[kBlock - 1]), 0.0f); // no snap for the direct level
    EXPECT_LT(std::fabs(l[kBlock - 1]), 1e-6f);

    // Panner 2 alone, then off: after a second it is exactly silent.
    P.level_p2 = 0.25f;
    ob::Engine panner;
    panner.prepare(48000.0, kBlock);
    obtest::runBlock(panner, P, in.data(), nullptr, kBlock, l.data(), r.data());
    ASSERT_GT(std::fabs(l[kBlock - 1]) + std::fabs(r[kBlock - 1]), 0.01f);
    P.level_p2 = 0.0f;
    for (int b = 0; b < 100; ++b)
        obtest::runBlock(panner, P, in.data(), nullptr, kBlock, l.data(), r.data());
    for (int i = 0; i < kBlock; ++i)
        ASSERT_TRUE(l[static_cast<size_t>(i)] == 0.0f && r[static_cast<size_t>(i)] == 0.0f) << i;
}

// While the host plays, a panner in Sync is where the song position puts it (ppq / beats, so a
// bar later on a one-bar cycle is the same place); the other modes and a stopped host ignore it.
TEST(Engine, SyncFollowsTheSongPositionWhileTheHostPlays)
{
    auto P = obtest::defaultParams();
    P.level_p2 = 1.0f;
    P.panner[1].mode = ob::Mode::free;
    const auto run = [&P](ob::Transport song, double bpm = 120.0)
    {
        ob::Engine e;
        e.prepare(48000.0, kBlock);
        Played last;
        for (int b = 0; b < 10; ++b) // the 6 ms position smoothing settles
        {
            last = play(e, P, b, kBlock, song);
            song.ppq += kBlock / 48000.0 * bpm / 60.0;
        }
        return last;
    };
    const auto atTwo = run({true, 2.0});
    const auto barLater = run({true, 6.0});
    const auto elsewhere = run({true, 3.0});
    const auto stopped = run({false, 3.0});
    const auto unlocked = run({});
    EXPECT_LT(largestDifference(atTwo.x[0], barLater.x[0]), 1e-6f);
    EXPECT_LT(largestDifference(atTwo.y[0], barLater.y[0]), 1e-6f);
    EXPECT_GT(largestDifference(atTwo.x[0], elsewhere.x[0]), 0.1f);
    expectSame(stopped, unlocked);
    EXPECT_EQ(atTwo.x[1], unlocked.x[1]); // Panner 2 runs free
    EXPECT_EQ(elsewhere.x[1], unlocked.x[1]);

    // Half the beats at half the tempo (the same rate): half the song position is the same place.
    P.panner[0].beats = 2.0;
    const auto halfBeats = run({true, 1.0}, 60.0);
    EXPECT_LT(largestDifference(atTwo.x[0], halfBeats.x[0]), 1e-6f);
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
