// Linked, Panner 2 runs on Panner 1's settings, reflected through Panner 1's centre point.
#include "engine/Link.h"
#include "BlockLoop.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Link, Panner2IsPanner1ReflectedThroughItsCentreAndKeptInsideTheSquare)
{
    struct Case
    {
        ob::PathPoint pivot, q, mirrored;
    };
    const Case cases[]{
        {{0.0f, 0.0f}, {0.5f, -0.25f}, {-0.5f, 0.25f}},     // through the listener
        {{0.25f, -0.5f}, {0.25f, -0.75f}, {0.25f, -0.25f}}, // half the depth in front, then behind
        {{0.75f, 0.0f}, {-0.5f, 0.5f}, {1.0f, -0.5f}},      // past the right edge: on it
        {{-1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}},      // corner to corner
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},         // at the pivot: stays
    };
    for (const auto& k : cases)
    {
        const auto m = ob::linkMirror(k.pivot, k.q);
        EXPECT_EQ(m.x, k.mirrored.x) << k.q.x << ", " << k.q.y;
        EXPECT_EQ(m.y, k.mirrored.y) << k.q.x << ", " << k.q.y;
    }

    auto P = obtest::defaultParams();
    P.panner[1].width = 0.1f;
    EXPECT_EQ(&ob::settingsOf(P, 1), &P.panner[1]);
    P.link = true;
    EXPECT_EQ(&ob::settingsOf(P, 1), &P.panner[0]);
    EXPECT_EQ(&ob::settingsOf(P, 0), &P.panner[0]);
}

TEST(Link, TheEngineMovesALinkedPanner2ByTheMirror)
{
    // Panner 1 swings wide around a centre off to the right, so the mirror reaches the edge.
    auto P = obtest::defaultParams();
    P.link = true;
    P.panner[0].mode = ob::Mode::free;
    P.panner[0].rate = 3.0;
    P.panner[0].width = 1.0f;
    P.panner[0].center = 0.6f;
    P.panner[0].front_back = -0.2f;
    P.level_p2 = 1.0f;

    ob::Engine e;
    constexpr int n = 4800;
    e.prepare(48000.0, n);
    std::vector<float> in(n, 0.1f), l(n), r(n);
    const auto res = obtest::runBlock(e, P, in.data(), in.data(), n, l.data(), r.data());

    const auto pivot = ob::mirrorPivot(P.panner[0]);
    EXPECT_EQ(pivot.x, 0.6f);
    EXPECT_EQ(pivot.y, -0.2f);
    int clamped = 0;
    for (int i = 0; i < n; ++i)
    {
        const auto m = ob::linkMirror(pivot, {res.x[0][i], res.y[0][i]});
        ASSERT_EQ(res.x[1][i], m.x) << i;
        ASSERT_EQ(res.y[1][i], m.y) << i;
        clamped += m.x == 1.0f;
    }
    EXPECT_GT(clamped, 0);
    EXPECT_EQ(res.hits[1], res.hits[0]);
}
