#include "processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// What a host may feed the plug-in besides good audio: NaN or infinite samples, and tempos or
// song positions that are not numbers.
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using proctest::allFinite;
using proctest::FakePlayHead;
constexpr auto set = proctest::setPlain;

// Block b of a continuous sine, in `channels` channels of a two-channel buffer.
juce::AudioBuffer<float> sine(int channels, int b)
{
    juce::AudioBuffer<float> io(2, kBlock);
    io.clear();
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < kBlock; ++i)
            io.setSample(ch, i, 0.4f * std::sin(0.021f * (float) (b * kBlock + i) * (float) (ch + 1)));
    return io;
}

bool sameSamples(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample(ch, i) != b.getSample(ch, i))
                return false;
    return true;
}

struct BadSampleCase
{
    float bad;
    int dynPlace; // 0 off, 1 Panner 1, 3 output
    int channels;
    int mode;
};

std::vector<BadSampleCase> badSampleCases()
{
    std::vector<BadSampleCase> cases;
    for (const float bad : {kNaN, kInf, -kInf})
        for (const int dyn : {0, 1, 3})
            for (const int channels : {1, 2})
                for (const int mode : {0, 1, 2, 3})
                    cases.push_back({bad, dyn, channels, mode});
    return cases;
}

// The shortest division gives the largest phase for a position, and DRIFT turns the phase into a
// segment index: where an absurd position would do the most harm.
void lockToLargestPhases(GyrelProcessor& p, FakePlayHead& head)
{
    set(p, "p1_div", 0.0f);
    set(p, "p1_path", 3.0f);
    p.setPlayHead(&head);
    p.prepareToPlay(kRate, kBlock);
}
} // namespace

// One bad sample counts as silence: the plug-in plays on exactly as an instance that got a 0
// there, in every mode and wherever the dynamics sit, with Panner 2 and the trigger listening.
TEST(BadHostInput, OneNonFiniteSampleIsHeardAsSilence)
{
    for (const auto& c : badSampleCases())
    {
        SCOPED_TRACE(::testing::Message()
                     << "bad " << c.bad << " dyn " << c.dynPlace << " channels " << c.channels << " mode " << c.mode);
        GyrelProcessor hit, clean;
        for (auto* p : {&hit, &clean})
        {
            p->setPlayConfigDetails(c.channels, 2, kRate, kBlock);
            set(*p, "p1_mode", (float) c.mode);
            set(*p, "p2_mode", (float) c.mode);
            set(*p, "p1_trigger", 3.0f); // SPEED: the detector's envelopes steer the motion
            set(*p, "p1_distance", 40.0f);
            set(*p, "level_p2", -6.0f);
            set(*p, "level_direct", -12.0f);
            set(*p, "dyn_place", (float) c.dynPlace);
            set(*p, "mix", 80.0f);
            p->prepareToPlay(kRate, kBlock);
        }
        juce::MidiBuffer midi;
        const int badBlock = 3;
        const int blocks = badBlock + 1 + (int) (0.5 * kRate / kBlock);
        for (int b = 0; b < blocks; ++b)
        {
            auto a = sine(c.channels, b);
            auto z = a;
            if (b == badBlock)
            {
                a.setSample(0, 200, c.bad);
                z.setSample(0, 200, 0.0f);
            }
            hit.processBlock(a, midi);
            clean.processBlock(z, midi);
            ASSERT_TRUE(allFinite(a)) << "block " << b;
            ASSERT_TRUE(sameSamples(a, z)) << "block " << b;
        }
        EXPECT_TRUE(std::isfinite(hit.inputDb.load()));
        EXPECT_TRUE(std::isfinite(hit.outputDb.load()));
        EXPECT_EQ(hit.posX[0].load(), clean.posX[0].load());
    }
}

// A whole block of bad samples, in both channels, is a block of silence; the meters stay readable.
TEST(BadHostInput, BlocksOfNonFiniteSamplesAreSilence)
{
    GyrelProcessor p;
    set(p, "mix", 50.0f);
    p.prepareToPlay(kRate, kBlock);
    juce::MidiBuffer midi;
    for (int b = 0; b < 4; ++b)
    {
        juce::AudioBuffer<float> io(2, kBlock);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kBlock; ++i)
                io.setSample(ch, i, (i + ch) % 3 == 0 ? kNaN : ((i % 3 == 1) ? kInf : -kInf));
        p.processBlock(io, midi);
        ASSERT_TRUE(allFinite(io)) << b;
        EXPECT_EQ(p.inputDb.load(), -100.0f);
    }
    auto io = sine(2, 0);
    p.processBlock(io, midi);
    EXPECT_TRUE(allFinite(io));
    EXPECT_GT(p.outputDb.load(), -60.0f);
}

// A tempo that is not a finite number above 0, for one block while stopped, counts as no tempo:
// the motion runs on as at 120 bpm and the editor is shown 120. So does one beyond what the
// editor's float can show (found by fuzzing: it was published as infinite).
TEST(BadHostInput, BadTempoCountsAsNoTempo)
{
    for (const double tempo : {(double) kNaN, (double) kInf, (double) -kInf, 0.0, -90.0, 1.0e300})
    {
        SCOPED_TRACE(tempo);
        GyrelProcessor bad, good;
        FakePlayHead badHead, goodHead;
        badHead.info.setIsPlaying(false);
        goodHead.info.setIsPlaying(false);
        goodHead.info.setBpm(120.0);
        bad.setPlayHead(&badHead);
        good.setPlayHead(&goodHead);
        for (auto* p : {&bad, &good})
        {
            set(*p, "p1_div", 4.0f); // 1/4: two cycles a second at 120
            p->prepareToPlay(kRate, kBlock);
        }
        juce::MidiBuffer midi;
        float lowest = 1.0f, highest = -1.0f;
        for (int b = 0; b < 40; ++b)
        {
            if (b == 2)
                badHead.info.setBpm(tempo);
            else
                badHead.info.setBpm(b < 2 ? 120.0 : 100.0);
            goodHead.info.setBpm(b < 2 ? 120.0 : (b == 2 ? 120.0 : 100.0));
            auto x = sine(2, b);
            auto y = sine(2, b);
            bad.processBlock(x, midi);
            good.processBlock(y, midi);
            ASSERT_TRUE(std::isfinite(bad.hostBpm.load()));
            ASSERT_TRUE(allFinite(x));
            ASSERT_EQ(bad.posX[0].load(), good.posX[0].load()) << "block " << b;
            ASSERT_TRUE(sameSamples(x, y)) << "block " << b;
            lowest = std::min(lowest, bad.posX[0].load());
            highest = std::max(highest, bad.posX[0].load());
        }
        // Still swinging, not stuck at an edge.
        EXPECT_LT(lowest, -0.5f);
        EXPECT_GT(highest, 0.5f);
    }
}

// A time in samples at either end of its range, with a tempo at either end of what counts, gives a
// song position to lock to but poisons nothing, neither the block it came with nor the blocks
// without any position that carry it on.
TEST(BadHostInput, AbsurdTimeInSamplesPoisonsNothing)
{
    GyrelProcessor p;
    FakePlayHead head;
    head.info.setIsPlaying(true);
    lockToLargestPhases(p, head);
    juce::MidiBuffer midi;
    int b = 0;
    for (const juce::int64 samples : {std::numeric_limits<juce::int64>::max(), std::numeric_limits<juce::int64>::min(),
                                      juce::int64{-1}, juce::int64{0}})
        for (const double bpm : {(double) std::numeric_limits<float>::max(), 1.0e-300, 120.0})
            for (const bool present : {true, false, false})
            {
                SCOPED_TRACE(testing::Message() << samples << " samples at " << bpm << " bpm, block " << b);
                head.present = present;
                head.info.setTimeInSamples(samples);
                head.info.setBpm(bpm);
                auto io = sine(2, b++);
                p.processBlock(io, midi);
                ASSERT_TRUE(allFinite(io));
                ASSERT_TRUE(std::isfinite(p.posX[0].load()));
                ASSERT_TRUE(std::isfinite(p.posY[0].load()));
                ASSERT_FLOAT_EQ(p.hostBpm.load(), (float) bpm);
            }

    // Afterwards a sane position locks the path as if nothing had happened.
    set(p, "p1_path", 0.0f);
    GyrelProcessor fresh;
    set(fresh, "p1_div", 0.0f);
    FakePlayHead freshHead;
    fresh.setPlayHead(&freshHead);
    fresh.prepareToPlay(kRate, kBlock);
    for (int k = 0; k < 10; ++k)
        for (auto [proc, h] : {std::pair{&p, &head}, std::pair{&fresh, &freshHead}})
        {
            h->present = true;
            h->info.setIsPlaying(true);
            h->info.setBpm(120.0);
            h->info.setTimeInSamples(48000 + k * kBlock);
            auto io = sine(2, k);
            proc->processBlock(io, midi);
        }
    EXPECT_NEAR(p.posX[0].load(), fresh.posX[0].load(), 1e-5f);
    EXPECT_NEAR(p.posY[0].load(), fresh.posY[0].load(), 1e-5f);
    fresh.setPlayHead(nullptr);
    p.setPlayHead(nullptr);
}

// A song position that is not finite locks nothing: while "playing" the motion runs free as if
// stopped. A finite but absurd one restarts the path instead of poisoning it.
TEST(BadHostInput, BadSongPositionLocksNothing)
{
    for (const double ppq : {(double) kNaN, (double) kInf, (double) -kInf})
    {
        SCOPED_TRACE(ppq);
        GyrelProcessor playing, stopped;
        FakePlayHead playingHead, stoppedHead;
        playingHead.info.setBpm(120.0);
        playingHead.info.setIsPlaying(true);
        playingHead.info.setPpqPosition(ppq);
        stoppedHead.info.setBpm(120.0);
        stoppedHead.info.setIsPlaying(false);
        playing.setPlayHead(&playingHead);
        stopped.setPlayHead(&stoppedHead);
        juce::MidiBuffer midi;
        for (auto* p : {&playing, &stopped})
            p->prepareToPlay(kRate, kBlock);
        for (int b = 0; b < 20; ++b)
        {
            auto x = sine(2, b);
            auto y = sine(2, b);
            playing.processBlock(x, midi);
            stopped.processBlock(y, midi);
            ASSERT_TRUE(sameSamples(x, y)) << "block " << b;
        }
    }

    GyrelProcessor p;
    FakePlayHead head;
    head.info.setBpm(120.0);
    head.info.setIsPlaying(true);
    lockToLargestPhases(p, head);
    juce::MidiBuffer midi;
    for (const double ppq : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 1.0e300, 8.0})
    {
        head.info.setPpqPosition(ppq);
        auto io = sine(2, 0);
        p.processBlock(io, midi);
        EXPECT_TRUE(allFinite(io)) << ppq;
        EXPECT_TRUE(std::isfinite(p.posX[0].load())) << ppq;
    }
}
