#include "standalone/FileTransport.h"

#include "processor/ProcessorTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using standalone::Clip;
using standalone::FileTransport;

constexpr double kRate = 48000.0;

// A clip whose sample i is i on the left and -i on the right, so any slip in the loop shows.
std::unique_ptr<Clip> rampClip(int length, double rate = kRate)
{
    auto clip = std::make_unique<Clip>();
    clip->audio.setSize(2, length);
    for (int i = 0; i < length; ++i)
    {
        clip->audio.setSample(0, i, (float) i);
        clip->audio.setSample(1, i, (float) -i);
    }
    clip->rate = rate;
    return clip;
}

struct Rendered
{
    std::vector<float> left, right;
    std::vector<int> runs;              // the lengths render() returned
    std::vector<juce::int64> runStarts; // the play head's timeInSamples for each run
};

// Renders `total` samples in blocks of `block`, as the app's callback does: each run the
// transport returns is a block of its own.
Rendered renderAll(FileTransport& t, int total, int block)
{
    Rendered r;
    std::vector<float> l((size_t) block), rr((size_t) block);
    for (int done = 0; done < total;)
    {
        const int want = std::min(block, total - done);
        for (int inBlock = 0; inBlock < want;)
        {
            const int n = t.render(l.data(), rr.data(), want - inBlock);
            r.runs.push_back(n);
            r.runStarts.push_back(*t.getPosition()->getTimeInSamples());
            r.left.insert(r.left.end(), l.begin(), l.begin() + n);
            r.right.insert(r.right.end(), rr.begin(), rr.begin() + n);
            inBlock += n;
        }
        done += want;
    }
    return r;
}
} // namespace

// Over several passes and block sizes that do and do not divide the loop: every sample in order, the
// loop's end followed by its start, and a run never crossing the loop's end.
TEST(FileTransport, LoopsSeamlesslyWithRunsThatEndAtTheLoop)
{
    for (const int block : {64, 100, 1000, 2048})
    {
        SCOPED_TRACE(block);
        FileTransport t;
        t.prepare(kRate);
        t.setClip(rampClip(1000));
        t.setPlaying(true);
        const auto r = renderAll(t, 4500, block);
        ASSERT_EQ(r.left.size(), 4500u);
        for (size_t i = 0; i < r.left.size(); ++i)
        {
            ASSERT_EQ(r.left[i], (float) (i % 1000)) << i;
            ASSERT_EQ(r.right[i], -(float) (i % 1000)) << i;
        }
        juce::int64 at = 0;
        for (size_t k = 0; k < r.runs.size(); ++k)
        {
            EXPECT_EQ(r.runStarts[k], at % 1000);
            EXPECT_LE(at % 1000 + r.runs[k], 1000) << "a run crosses the loop's end";
            at += r.runs[k];
        }
    }
}

// The play head as a host's transport reports it: what render() just played.
TEST(FileTransport, PlayHeadReportsPositionTempoAndMeterAsAHost)
{
    FileTransport t;
    t.prepare(kRate);
    t.setClip(rampClip(96000)); // two seconds: four beats at 120, five at 150
    t.setBpm(150.0);
    t.setPlaying(true);
    std::vector<float> l(512), r(512);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(t.render(l.data(), r.data(), 480), 480);
    const auto info = *t.getPosition();
    EXPECT_TRUE(info.getIsPlaying());
    EXPECT_EQ(*info.getBpm(), 150.0);
    EXPECT_EQ(info.getTimeSignature()->numerator, 4);
    EXPECT_EQ(info.getTimeSignature()->denominator, 4);
    EXPECT_EQ(*info.getTimeInSamples(), 9 * 480);
    EXPECT_DOUBLE_EQ(*info.getTimeInSeconds(), 9 * 480 / kRate);
    EXPECT_DOUBLE_EQ(*info.getPpqPosition(), 9 * 480 / kRate * 150.0 / 60.0);
    EXPECT_EQ(*info.getPpqPositionOfLastBarStart(), 0.0);
    EXPECT_TRUE(info.getIsLooping());
    EXPECT_DOUBLE_EQ(info.getLoopPoints()->ppqEnd, 5.0);

    // Stopped: silence, not playing, the position held; playing on continues from there.
    t.setPlaying(false);
    l.assign(512, 1.0f);
    ASSERT_EQ(t.render(l.data(), r.data(), 480), 480);
    EXPECT_EQ(l[0], 0.0f);
    EXPECT_EQ(l[479], 0.0f);
    EXPECT_FALSE(t.getPosition()->getIsPlaying());
    EXPECT_EQ(*t.getPosition()->getTimeInSamples(), 10 * 480);
    EXPECT_EQ(*t.getPosition()->getBpm(), 150.0); // a stopped host still gives its tempo
    t.setPlaying(true);
    ASSERT_EQ(t.render(l.data(), r.data(), 480), 480);
    EXPECT_EQ(l[0], 10.0f * 480.0f);
}

TEST(FileTransport, TempoStaysInItsRange)
{
    FileTransport t;
    struct Case
    {
        double set, expected;
    };
    for (const auto& c : {Case{90.0, 90.0}, Case{1000.0, FileTransport::kMaxBpm}, Case{0.5, FileTransport::kMinBpm},
                          Case{-120.0, FileTransport::kMinBpm}, Case{std::nan(""), FileTransport::kMinBpm},
                          Case{INFINITY, FileTransport::kMinBpm}})
    {
        t.setBpm(c.set);
        EXPECT_EQ(t.getBpm(), c.expected) << c.set;
    }
}

// Loop off: the file plays once, the transport stops at its end and waits at the start.
TEST(FileTransport, WithoutLoopStopsAtTheEnd)
{
    FileTransport t;
    t.prepare(kRate);
    t.setClip(rampClip(1000));
    t.setLooping(false);
    t.setPlaying(true);
    const auto r = renderAll(t, 1600, 256);
    EXPECT_FALSE(t.isPlaying());
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_EQ(r.left[i], (float) i);
    for (size_t i = 1000; i < 1600; ++i)
        ASSERT_EQ(r.left[i], 0.0f);
    EXPECT_FALSE(t.getPosition()->getIsPlaying());
    EXPECT_EQ(*t.getPosition()->getTimeInSamples(), 0);
}

// No file, or one at another rate than the device's: silence, but the song still runs for Sync.
TEST(FileTransport, WithoutAPlayableClipTimeStillPasses)
{
    for (const bool wrongRate : {false, true})
    {
        FileTransport t;
        t.prepare(kRate);
        if (wrongRate)
            t.setClip(rampClip(1000, 44100.0));
        t.setPlaying(true);
        const auto r = renderAll(t, 3000, 512);
        EXPECT_EQ(r.runs.size(), 6u); // the blocks as they came: there is no loop to end them
        for (float v : r.left)
            ASSERT_EQ(v, 0.0f);
        EXPECT_EQ(*t.getPosition()->getTimeInSamples(), 3000 - 3000 % 512);
        EXPECT_TRUE(t.getPosition()->getIsPlaying());
    }
}

// A new clip plays from its start at the next block; one replaced before it was ever taken is never
// heard. (ASan's leak check sees the hand-back: every clip is freed.)
TEST(FileTransport, HandsClipsOverAndBack)
{
    FileTransport t;
    t.prepare(kRate);
    t.setPlaying(true);
    t.setClip(rampClip(1000));
    std::vector<float> l(300), r(300);
    (void) t.render(l.data(), r.data(), 300);
    (void) t.render(l.data(), r.data(), 300);
    EXPECT_EQ(l[0], 300.0f);

    auto next = rampClip(500);
    next->audio.applyGain(2.0f);
    t.setClip(rampClip(700)); // never played: replaced below
    t.setClip(std::move(next));
    (void) t.render(l.data(), r.data(), 300);
    EXPECT_EQ(l[0], 0.0f);
    EXPECT_EQ(l[1], 2.0f);
    EXPECT_EQ(*t.getPosition()->getTimeInSamples(), 0);

    t.setClip(nullptr); // empty: silence from the next block, the old clip freed first
    (void) t.render(l.data(), r.data(), 300);
    EXPECT_EQ(l[1], 0.0f);
    EXPECT_TRUE(t.getPosition()->getIsPlaying());
}

// The audio side neither allocates nor frees, even while clips change hands.
TEST(FileTransport, RenderAndPlayHeadDoNotAllocate)
{
    FileTransport t;
    t.prepare(kRate);
    t.setPlaying(true);
    t.setClip(rampClip(777));
    std::vector<float> l(512), r(512);
    int counted = 0;
    for (int block = 0; block < 200; ++block)
    {
        if (block % 50 == 25)
        {
            t.releaseRetired();
            t.setClip(rampClip(300 + block));
        }
        testsupport::CountAllocations count;
        for (int done = 0; done < 512;)
            done += t.render(l.data(), r.data(), 512 - done);
        const auto info = t.getPosition();
        counted += count.count() + (info ? 0 : 1);
    }
    EXPECT_EQ(counted, 0);
}

// The processor's Sync follows the file's loop as it follows a host's song: with a loop of 2.5 beats
// and "1 bar" cycles, every pass puts the panner at the same places, which running free would not
// (it would be 0.625 cycles further on each pass).
TEST(FileTransport, SyncLocksToTheLoop)
{
    constexpr int kBlock = 512, kLoop = 60000; // 1.25 s = 2.5 beats at 120
    GyrelProcessor p;                          // Sync, "1 bar" by default
    FileTransport t;
    t.prepare(kRate);
    t.setBpm(120.0);
    auto clip = rampClip(kLoop);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kLoop; ++i)
            clip->audio.setSample(ch, i, 0.25f * std::sin(0.01f * (float) i));
    t.setClip(std::move(clip));
    t.setPlaying(true);
    p.setPlayHead(&t);
    p.prepareToPlay(kRate, kBlock);

    juce::AudioBuffer<float> io(2, kBlock);
    juce::MidiBuffer midi;
    std::vector<std::pair<float, float>> marks; // Panner 1 ten blocks into each pass, smoothing settled
    for (int done = 0; done < kLoop * 4;)
    {
        const int n = t.render(io.getWritePointer(0), io.getWritePointer(1), kBlock);
        juce::AudioBuffer<float> run(io.getArrayOfWritePointers(), 2, n);
        p.processBlock(run, midi);
        ASSERT_TRUE(proctest::allFinite(run));
        if (*t.getPosition()->getTimeInSamples() == 10 * kBlock)
            marks.emplace_back(p.lastBlock().x[0][n - 1], p.lastBlock().y[0][n - 1]);
        done += n;
    }
    p.setPlayHead(nullptr);
    ASSERT_EQ(marks.size(), 4u);
    for (size_t k = 1; k < marks.size(); ++k)
    {
        EXPECT_NEAR(marks[k].first, marks[0].first, 1e-4f) << "pass " << k;
        EXPECT_NEAR(marks[k].second, marks[0].second, 1e-4f) << "pass " << k;
    }
    EXPECT_FLOAT_EQ(p.hostBpm.load(), 120.0f);
}
