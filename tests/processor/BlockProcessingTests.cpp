/*
 * Feeds GyrelProcessor known sine blocks through processBlock and compares both the samples it
 * writes back and the values it publishes: meter levels, panner positions, hit counts, tempo and
 * gain correction. The Block fixture holds one processor and the signal helpers, and the plain
 * tests borrow its static helpers for processors of their own. The order matters: settings and bus
 * layout come first, then prepareToPlay, then the blocks; a setting changed after that is meant to
 * act on a running processor. Since processing is in place, the expected input is either copied
 * beforehand or generated again from its sample offset.
 */
#include "processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// One block at this rate lasts 512 / 48000 s, about 10.7 ms; the block counts in the tests rest on
// that when they wait for fades and averages.
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

using proctest::FakePlayHead;

// googletest builds a new fixture for each test, so no settings or sound carry over from one test
// to the next.
struct Block : ::testing::Test
{
    // Not prepared here: the tests pick their settings first and some prepare with another rate or
    // block size.
    GyrelProcessor p;
    juce::MidiBuffer midi;

    // Takes the value in the parameter's own units, such as -60 for a level, not the normalised 0
    // to 1 that setValueNotifyingHost expects.
    void set(const juce::String& id, float plain) { proctest::setPlain(p, id, plain); }

    // The sine depends on i + offset alone, so the block at offset 1024 is exactly samples 1024
    // onwards of one long signal and can be made again for comparison. The channels run at
    // different frequencies (0.026 and 0.039 radians a sample), so swapped or blended sides show
    // up as a difference.
    static juce::AudioBuffer<float> signal(int channels, int samples, int offset = 0)
    {
        juce::AudioBuffer<float> b(channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                b.setSample(ch, i, 0.3f * std::sin(0.013f * (float) (i + offset) * (float) (ch + 2)));
        return b;
    }

    // Runs `blocks` blocks of a continuous test signal; returns the last block's output.
    juce::AudioBuffer<float> run(int blocks, int n = kBlock, int channels = 2)
    {
        juce::AudioBuffer<float> io;
        // The offset starts at 0 on each call, so a second run() jumps back to the start of the
        // signal. The returned block of run(4) always belongs to the input at offset 3 * n.
        for (int b = 0; b < blocks; ++b)
        {
            io = signal(channels, n, b * n);
            // A mono input still needs a stereo buffer to hold the output. The resize keeps
            // channel 0 and clears channel 1, so sound on the right can't come from the input
            // buffer.
            if (channels < 2)
                io.setSize(2, n, true, true, false);
            p.processBlock(io, midi);
        }
        return io;
    }

    // Largest absolute sample difference over the length of a; b must be at least as long.
    static float maxDiff(const juce::AudioBuffer<float>& a, int chA, const juce::AudioBuffer<float>& b, int chB)
    {
        float d = 0.0f;
        for (int i = 0; i < a.getNumSamples(); ++i)
            d = std::max(d, std::abs(a.getSample(chA, i) - b.getSample(chB, i)));
        return d;
    }
};
} // namespace

TEST_F(Block, EmptyBlockLeavesEverythingAlone)
{
    p.prepareToPlay(kRate, kBlock);
    juce::AudioBuffer<float> empty(2, 0);
    p.processBlock(empty, midi);
    // Before any sound the meters rest at their floor of -100 dB, and a block of no samples must
    // not move them.
    EXPECT_EQ(p.inputDb.load(), -100.0f);
    EXPECT_EQ(p.outputDb.load(), -100.0f);

    // After real sound the empty block has to leave the last reading in place rather than fall
    // back to the floor.
    run(1);
    const float in = p.inputDb.load();
    p.processBlock(empty, midi);
    EXPECT_EQ(p.inputDb.load(), in);
}

TEST_F(Block, MonoInputFeedsBothSidesOfTheDirectSignal)
{
    // The layout has to be set before prepareToPlay, which sets the processor up for it.
    ASSERT_TRUE(p.setChannelLayoutOfBus(true, 0, juce::AudioChannelSet::mono()));
    set("level_p1", -60.0f);
    set("level_direct", 0.0f);
    p.prepareToPlay(kRate, kBlock);
    const auto out = run(3, kBlock, 1);
    const auto in = signal(1, kBlock, 2 * kBlock);
    // The bound also demands that level_p1 at -60 is true silence: a 0.3 peak merely turned down
    // by 60 dB would leave 0.0003, far above 1e-6.
    EXPECT_LT(maxDiff(out, 0, in, 0), 1e-6f);
    EXPECT_LT(maxDiff(out, 1, in, 0), 1e-6f);
    // A peak of 0.3 is about -10.46 dB. The tolerance covers a sampled sine that just misses its
    // crest.
    EXPECT_NEAR(p.inputDb.load(), 20.0f * std::log10(0.3f), 0.05f);

    // The dry signal, which compare plays untouched, is the input on both sides too.
    set("compare", 1.0f);
    // The fade into compare ends within the first two blocks, so the fourth is purely the dry
    // signal and can be compared for exact equality.
    const auto dry = run(4, kBlock, 1);
    const auto later = signal(1, kBlock, 3 * kBlock);
    EXPECT_EQ(maxDiff(dry, 0, later, 0), 0.0f);
    EXPECT_EQ(maxDiff(dry, 1, later, 0), 0.0f);
}

// Silence marked clear plays as silence, and the gain match's averages hold still through it:
// the correction keeps heading where the music before it put it, as through silence not marked.
TEST_F(Block, SilentInputMarkedClear)
{
    set("gain_match", 1.0f);
    set("level_p1", -60.0f);
    set("level_direct", -20.0f); // the correction heads for +20 dB
    // A twin with the same settings, copied as normalised values by parameter index. It has to be
    // filled after the set() calls above, as later changes to p don't reach it.
    GyrelProcessor unmarked;
    for (auto* param : p.getParameters())
        unmarked.getParameters()[param->getParameterIndex()]->setValueNotifyingHost(param->getValue());
    p.prepareToPlay(kRate, kBlock);
    unmarked.prepareToPlay(kRate, kBlock);
    for (int b = 0; b < 20; ++b)
    {
        // Each processor gets its own copy, because processBlock overwrites the buffer it is
        // given.
        auto x = signal(2, kBlock, b * kBlock), y = x;
        p.processBlock(x, midi);
        unmarked.processBlock(y, midi);
    }
    // Makes sure a correction is under way; if both sat at 0 dB, the comparison through the
    // silence would prove nothing.
    ASSERT_GT(p.matchDb.load(), 0.5f);

    for (int b = 0; b < 40; ++b)
    {
        juce::AudioBuffer<float> silent(2, kBlock), zeros(2, kBlock);
        silent.clear();
        zeros.clear();
        zeros.setSample(0, 0, 1.0f);
        zeros.setSample(0, 0, 0.0f); // zero samples, but no longer marked clear
        // If the flag were still set, both processors would be given the same kind of buffer and
        // the test would compare nothing.
        ASSERT_FALSE(zeros.hasBeenCleared());
        p.processBlock(silent, midi);
        unmarked.processBlock(zeros, midi);
        EXPECT_EQ(p.inputDb.load(), -100.0f);
        EXPECT_EQ(p.outputDb.load(), -100.0f);
        // Exact equality in each block, so the marked and the unmarked silence must move the
        // correction by identical steps, not just end up at the same place.
        ASSERT_EQ(p.matchDb.load(), unmarked.matchDb.load()) << b;
    }
    // The correction still reached its target, which the silence did not move.
    EXPECT_NEAR(p.matchDb.load(), 20.0f, 0.01f);
}

TEST_F(Block, LinkMirrorsPannerOneAndSharesItsHits)
{
    set("link", 1.0f);
    set("p1_mode", 1.0f); // Free
    set("p1_rate", 3.0f);
    set("p1_trigger", 1.0f); // Restart
    set("p1_sens", 100.0f);
    set("p2_mode", 3.0f); // Panner 2's own settings must not matter while linked
    set("p2_trigger", 1.0f);
    set("p2_sens", 100.0f);
    set("p2_center", 90.0f);
    p.prepareToPlay(kRate, kBlock);

    // Bursts give the detector hits.
    juce::AudioBuffer<float> io(2, kBlock);
    // One burst opens each group of eight blocks, five in all. The seven silent blocks after it,
    // about 75 ms, separate one hit from the next.
    for (int b = 0; b < 40; ++b)
    {
        io.clear();
        if (b % 8 == 0)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 200; ++i)
                    io.setSample(ch, i, (i % 2 == 0 ? 0.9f : -0.9f));
        p.processBlock(io, midi);
        // With the centre point at 0 the mirror image is just the negated position, held within -1
        // to 1.
        EXPECT_NEAR(p.posX[1].load(), juce::jlimit(-1.0f, 1.0f, -p.posX[0].load()), 1e-6f);
        EXPECT_NEAR(p.posY[1].load(), juce::jlimit(-1.0f, 1.0f, -p.posY[0].load()), 1e-6f);
    }
    // Without at least one hit the equality below would hold as 0 == 0.
    EXPECT_GT(p.hits[0].load(), 0);
    EXPECT_EQ(p.hits[1].load(), p.hits[0].load());

    // Mirroring goes through Panner 1's own centre point.
    set("p1_mode", 3.0f); // Manual: parked
    set("p1_center", 60.0f);
    set("p1_front_back", -20.0f);
    // Gives the position time to glide to the parked spot before it is read.
    run(40);
    EXPECT_NEAR(p.posX[0].load(), 0.6f, 1e-3f);
    // The mirror image is twice the centre minus the position: 2 * 0.6 - 0.6 = 0.6. Mirroring
    // around the middle of the field would give -0.6, and Panner 2's own centre of 90 must not
    // show either.
    EXPECT_NEAR(p.posX[1].load(), 0.6f, 1e-3f);
    EXPECT_NEAR(p.posY[1].load(), -0.2f, 1e-3f);

    // Panner 2 did not run while linked: unlinked, it has counted no hits of its own.
    set("link", 0.0f);
    // Silence can't cause a new hit, so a count above 0 here would have been gathered by Panner 2
    // while it was linked.
    io.clear();
    p.processBlock(io, midi);
    EXPECT_EQ(p.hits[1].load(), 0);
}

TEST_F(Block, DynamicsSitsWhereItIsPlaced)
{
    // Only the direct signal is heard; full drive, all dirt.
    set("level_p1", -60.0f);
    set("level_direct", 0.0f);
    set("drive", 24.0f);
    set("character", 100.0f);

    struct Case
    {
        int place;
        bool changesDirect;
    };
    // Places 0 and 1 must leave the direct signal alone; places 2 and 3 must act on it.
    const Case cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const auto& c : cases)
    {
        // A new processor for each place, so no envelope or delay from the previous case leaks in.
        // The fixture's p only holds the settings to copy and is never prepared.
        GyrelProcessor fresh;
        for (auto* id : {"level_p1", "level_direct", "drive", "character"})
        {
            auto* src = p.apvts.getParameter(id);
            fresh.apvts.getParameter(id)->setValueNotifyingHost(src->getValue());
        }
        proctest::setPlain(fresh, "dyn_place", (float) c.place);
        fresh.prepareToPlay(kRate, kBlock);
        juce::AudioBuffer<float> io;
        for (int b = 0; b < 4; ++b)
        {
            io = signal(2, kBlock, b * kBlock);
            fresh.processBlock(io, midi);
        }
        // The input of the last of the four blocks, made again because io now holds the output.
        const auto in = signal(2, kBlock, 3 * kBlock);
        const float diff = maxDiff(io, 0, in, 0);
        if (c.changesDirect)
        {
            EXPECT_GT(diff, 0.01f) << "place " << c.place;
        }
        else
        {
            EXPECT_LT(diff, 1e-6f) << "place " << c.place;
        }
        if (c.place == 0)
        {
            // Exactly 0: switched off, the dynamics must not report even a tiny reduction.
            EXPECT_EQ(fresh.dynReductionDb.load(), 0.0f);
        }
    }
}

TEST_F(Block, MixZeroGivesTheDryInput)
{
    set("mix", 0.0f);
    set("output", -6.0f);
    p.prepareToPlay(kRate, kBlock);
    const auto out = run(4);
    const auto in = signal(2, kBlock, 3 * kBlock);
    // Output gain still applies with mix at 0, so the dry input is expected at 10^(-6/20), about
    // 0.501 times its level.
    const float g = std::pow(10.0f, -6.0f / 20.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlock; ++i)
            ASSERT_NEAR(out.getSample(ch, i), in.getSample(ch, i) * g, 1e-6f);
}

TEST_F(Block, GainMatchStopsAtPlus24)
{
    set("gain_match", 1.0f);
    set("level_p1", -60.0f);
    set("level_direct", -30.0f); // the processed signal is 30 dB below the input
    p.prepareToPlay(kRate, kBlock);
    // 200 blocks are about 2.1 s, time for the correction to climb all the way to its limit.
    run(200);
    // 15.848933 is 10^(24/20), the gain of +24 dB. The signal would need +30 dB, so this reads the
    // limit and not the match itself.
    EXPECT_NEAR(p.matchDb.load(), 20.0f * std::log10(15.848933f), 1e-4f);

    set("gain_match", 0.0f);
    // One block after switching off, the published correction is already 0, with no glide down.
    run(1);
    EXPECT_EQ(p.matchDb.load(), 0.0f);
}

TEST_F(Block, GainMatchTendsToUnityWithMixZero)
{
    set("gain_match", 1.0f);
    set("mix", 0.0f);
    // With mix at 0 the mixed signal equals the input, so there is nothing to correct, whatever
    // the panned signal's own level is.
    p.prepareToPlay(kRate, kBlock);
    run(100);
    EXPECT_NEAR(p.matchDb.load(), 0.0f, 1e-3f);
}

TEST_F(Block, CompareCrossfadesToTheUntouchedInput)
{
    set("output", 6.0f);
    set("input", -12.0f);
    set("gain_match", 1.0f);
    p.prepareToPlay(kRate, kBlock);
    run(50);
    set("compare", 1.0f);
    // The fade is 960 samples long, so at sample 400, where the check below looks, it is a little
    // over 40 % through.
    const auto first = run(1); // the crossfade takes 20 ms: almost two blocks
    // Mid-fade the output is neither signal.
    const auto in0 = signal(2, kBlock, 0);
    EXPECT_GT(std::abs(first.getSample(0, 400) - in0.getSample(0, 400) * std::pow(10.0f, 0.3f)), 1e-4f);

    // Covers the remaining 448 samples of the fade, so the next block is compare alone.
    run(1);
    // Compare hears exactly what came in.
    juce::AudioBuffer<float> io = signal(2, kBlock, 7);
    const auto in = io;
    p.processBlock(io, midi);
    // Compare keeps the output gain, +6 dB or about 1.995, but neither the -12 dB input gain nor
    // the gain match; either one would break the tolerance below.
    const float og = std::pow(10.0f, 0.3f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlock; ++i)
            ASSERT_NEAR(io.getSample(ch, i), in.getSample(ch, i) * og, 1e-6f);
}

// The meters read the very samples the host gets, whichever pass produced them (settled, a
// ramp starting mid-run, gain match on, compare, mono).
TEST(BlockMeters, PublishThePeaksOfTheBlockTheHostGets)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> before, after; // settings at prepare, then after 3 blocks
        int channels;
    };
    // Each case leads to a different state while the blocks run: settled, ramping, matched, fading
    // or mono.
    const Case cases[] = {
        {"defaults", {}, {}, 2},
        {"mix ramps", {}, {{"mix", 40.0f}}, 2},
        {"gain match", {{"gain_match", 1.0f}, {"mix", 70.0f}}, {}, 2},
        {"compare fades in", {{"output", -6.0f}}, {{"compare", 1.0f}}, 2},
        {"output ramps", {}, {{"output", 9.0f}}, 2},
        {"mono", {{"level_direct", -6.0f}}, {}, 1},
    };
    // Takes the peak over all channels first and converts once, with a floor of -100 dB. The
    // results are compared for exact equality, so a change to this arithmetic can fail on rounding
    // alone.
    const auto peakDb = [](const juce::AudioBuffer<float>& b, int channels)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                peak = std::max(peak, std::abs(b.getSample(ch, i)));
        return peak > 0.0f ? std::max(20.0f * std::log10(peak), -100.0f) : -100.0f;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GyrelProcessor p;
        juce::MidiBuffer midi;
        const auto setAll = [&p](const std::vector<std::pair<const char*, float>>& settings)
        {
            for (const auto& [id, v] : settings)
                proctest::setPlain(p, id, v);
        };
        setAll(c.before);
        if (c.channels == 1)
        {
            ASSERT_TRUE(p.setChannelLayoutOfBus(true, 0, juce::AudioChannelSet::mono()));
        }
        p.prepareToPlay(kRate, kBlock);
        for (int b = 0; b < 8; ++b)
        {
            // From block 3 on the new settings act on a running processor, so the following blocks
            // cover the ramp and its end.
            if (b == 3)
                setAll(c.after);
            auto io = Block::signal(c.channels, kBlock, b * kBlock);
            // Copied before the widening below, so the input peak is taken from the channels the
            // host really supplied, while the output is always measured on two.
            const auto in = io;
            if (c.channels == 1)
                io.setSize(2, kBlock, true, true, false);
            p.processBlock(io, midi);
            EXPECT_EQ(p.inputDb.load(), peakDb(in, c.channels)) << "block " << b;
            EXPECT_EQ(p.outputDb.load(), peakDb(io, 2)) << "block " << b;
        }
    }
}

TEST_F(Block, OutputAtMinimumStillPasses)
{
    set("output", -24.0f);
    p.prepareToPlay(kRate, kBlock);
    run(4);
    // The lowest output setting is a real -24 dB, not a mute: the reading must stay above -60 dB,
    // unlike level_p1, whose lowest setting is silence.
    EXPECT_GT(p.outputDb.load(), -60.0f);
    EXPECT_LT(p.outputDb.load(), -24.0f);
}

TEST_F(Block, SongPositionLocksTheSyncPhase)
{
    FakePlayHead head;
    head.info.setBpm(120.0);
    head.info.setIsPlaying(true);
    p.setPlayHead(&head);
    p.prepareToPlay(kRate, kBlock);

    // Plays a stretch of the song from the given beat and returns where Panner 1 ends up. The
    // processor is not reset between calls, so a matching result shows that the song position, not
    // the past, sets the phase.
    auto playFrom = [&](double ppq, int blocks)
    {
        juce::AudioBuffer<float> io;
        for (int b = 0; b < blocks; ++b)
        {
            // 120 bpm is 2 quarter notes a second, so each block moves the song on by 512 / 48000
            // * 2, about 0.0213 beats.
            head.info.setPpqPosition(ppq + b * kBlock / kRate * 2.0);
            io = signal(2, kBlock, b * kBlock);
            p.processBlock(io, midi);
        }
        return std::pair{p.posX[0].load(), p.posY[0].load()};
    };

    // The output smoothing (6 ms) has settled after ten blocks.
    const auto first = playFrom(2.0, 10);
    const auto barLater = playFrom(6.0, 10); // "1 bar": a bar later is the same place
    EXPECT_NEAR(barLater.first, first.first, 1e-5f);
    EXPECT_NEAR(barLater.second, first.second, 1e-5f);
    // One beat is a quarter of the cycle, so the place must differ; otherwise a panner standing
    // still would pass the checks above.
    const auto beatLater = playFrom(3.0, 10);
    EXPECT_GT(std::abs(beatLater.first - first.first) + std::abs(beatLater.second - first.second), 0.1f);
    playFrom(7.3, 5); // somewhere else in the song
    const auto again = playFrom(2.0, 10);
    EXPECT_NEAR(again.first, first.first, 1e-5f);
    EXPECT_NEAR(again.second, first.second, 1e-5f);
    EXPECT_FLOAT_EQ(p.hostBpm.load(), 120.0f);

    // Stopped: the phase runs free from where it is, at the host's tempo, so the panner goes
    // where a host playing on at that tempo would have put it.
    const auto nextBlock = [&](bool playing)
    {
        // The position is that of the block right after the ten of playFrom(2.0, 10), about beat
        // 2.213. Playing and stopped get the same data apart from the flag, and the tempo and flag
        // are put back afterwards for the next playFrom.
        head.info.setIsPlaying(playing);
        head.info.setBpm(90.0);
        head.info.setPpqPosition(2.0 + 10 * kBlock / kRate * 2.0);
        auto io = signal(2, kBlock, 10 * kBlock);
        p.processBlock(io, midi);
        head.info.setBpm(120.0);
        head.info.setIsPlaying(true);
        return std::pair{p.posX[0].load(), p.posY[0].load()};
    };
    playFrom(2.0, 10);
    const auto stopped = nextBlock(false);
    EXPECT_FLOAT_EQ(p.hostBpm.load(), 90.0f);
    // The same lead-in again, so both variants start from the same phase.
    playFrom(2.0, 10);
    const auto playing = nextBlock(true);
    EXPECT_NEAR(stopped.first, playing.first, 1e-5f);
    EXPECT_NEAR(stopped.second, playing.second, 1e-5f);
    EXPECT_GT(std::abs(stopped.first - first.first) + std::abs(stopped.second - first.second), 1e-3f); // it moved
    // The play head is local to this test but p belongs to the fixture and outlives it, so the
    // pointer must be dropped here.
    p.setPlayHead(nullptr);
}

// LV2 hosts give the time in samples and the tempo but no beat position (JUCE's wrapper reads only
// time:beat), and may send it only when it changes: Sync must still land where a host that gives the
// beat position on every block puts it. The song plays from 1.25 s, jumps to 6.25 s, then stops.
TEST(SparseSongPosition, LocksWhereTheBeatPositionDoes)
{
    constexpr double bpm = 97.0;
    struct Moment
    {
        juce::int64 frame;
        bool playing;
        bool changed; // a jump, a start or a stop
    };
    // Blocks 0 to 11 play from frame 60000, 12 to 23 from 300000, and from 24 on the song stands
    // still at 306144, the frame where the next playing block would have begun.
    const auto moment = [](int b) -> Moment
    {
        if (b < 12)
            return {60000 + b * kBlock, true, b == 0};
        if (b < 24)
            return {300000 + (b - 12) * kBlock, true, b == 12};
        return {300000 + 12 * kBlock, false, b == 24};
    };
    struct Case
    {
        const char* name;
        bool everyBlock;
        bool beat;
    };
    for (const Case& c : {Case{"samples on every block", true, false}, Case{"samples when changed", false, false},
                          Case{"beat position when changed", false, true}})
    {
        SCOPED_TRACE(c.name);
        GyrelProcessor sparse, full;
        FakePlayHead sparseHead, fullHead;
        sparse.setPlayHead(&sparseHead);
        full.setPlayHead(&fullHead);
        for (auto* p : {&sparse, &full})
            p->prepareToPlay(kRate, kBlock);
        juce::MidiBuffer midi;
        float worst = 0.0f;
        int worstBlock = -1, wrongTempoBlocks = 0;
        for (int b = 0; b < 32; ++b)
        {
            const auto m = moment(b);
            // Frame 60000 is 1.25 s, which at 97 bpm gives beat 1.25 * 97 / 60, about 2.02.
            const double beat = (double) m.frame / kRate * bpm / 60.0;
            for (auto* head : {&sparseHead, &fullHead})
            {
                // Starts from an empty position each time, so a beat position is there only if it
                // is set below.
                head->info = {};
                head->info.setBpm(bpm);
                head->info.setIsPlaying(m.playing);
                head->info.setTimeInSamples(m.frame);
            }
            fullHead.info.setPpqPosition(beat);
            if (c.beat)
                sparseHead.info.setPpqPosition(beat);
            // When only changes are sent, blocks 0, 12 and 24 carry a position; in the other 29
            // the processor has to carry the song on by itself.
            sparseHead.present = c.everyBlock || m.changed;

            auto x = Block::signal(2, kBlock, b * kBlock);
            auto y = Block::signal(2, kBlock, b * kBlock);
            sparse.processBlock(x, midi);
            full.processBlock(y, midi);
            // Keeps the worst difference instead of stopping at the first, so a failure names the
            // block that strayed furthest.
            if (const float d = std::max(Block::maxDiff(x, 0, y, 0), Block::maxDiff(x, 1, y, 1)); d > worst)
            {
                worst = d;
                worstBlock = b;
            }
            // The tempo must also hold through the blocks that bring no position.
            wrongTempoBlocks += sparse.hostBpm.load() != (float) bpm ? 1 : 0;
        }
        EXPECT_LE(worst, 1e-5f) << "worst in block " << worstBlock;
        EXPECT_EQ(wrongTempoBlocks, 0);
        for (auto* p : {&sparse, &full})
            p->setPlayHead(nullptr);
    }
}

TEST_F(Block, LongerBlockThanPreparedIsProcessedTheSame)
{
    set("p1_distance", 40.0f);
    set("p1_predelay", 12.0f);
    set("level_p2", -6.0f);
    GyrelProcessor reference;
    for (auto* param : p.getParameters())
        reference.getParameters()[param->getParameterIndex()]->setValueNotifyingHost(param->getValue());

    // The block of 2048 is eight times what p was prepared for. The 12 ms predelay is 576 samples,
    // longer than a prepared block, so it too has to work across the larger size.
    p.prepareToPlay(kRate, 256);
    reference.prepareToPlay(kRate, 2048);
    auto a = signal(2, 2048);
    auto b = a;
    p.processBlock(a, midi);
    reference.processBlock(b, midi);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(maxDiff(a, ch, b, ch), 0.0f);
    // And so is the next one, in the grown buffers.
    a = signal(2, 2048, 2048);
    b = a;
    // This block starts from the delays and ramps the first one left behind, so an exact match
    // shows that the internal state agreed as well.
    p.processBlock(a, midi);
    reference.processBlock(b, midi);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(maxDiff(a, ch, b, ch), 0.0f);
}

TEST_F(Block, OutputStaysFiniteUnderHeavySettings)
{
    for (auto [id, v] : std::initializer_list<std::pair<const char*, float>>{{"p1_mod_delay", 20.0f},
                                                                             {"p1_predelay", 100.0f},
                                                                             {"p1_distance", 100.0f},
                                                                             {"level_p2", 6.0f},
                                                                             {"level_direct", 6.0f},
                                                                             {"input", 12.0f},
                                                                             {"output", 24.0f},
                                                                             {"dyn_place", 3.0f},
                                                                             {"drive", 24.0f},
                                                                             {"p1_trigger", 3.0f},
                                                                             {"p2_trigger", 4.0f},
                                                                             {"p2_mode", 2.0f},
                                                                             {"p1_mode", 1.0f},
                                                                             {"p1_rate", 8.0f}})
        set(id, v);
    // At 96 kHz the 100 ms predelay is 9600 samples, or 150 of these small blocks; the 400 blocks
    // run well past it, so the delayed sound is checked too.
    p.prepareToPlay(96000.0, 64);
    for (int b = 0; b < 400; ++b)
    {
        auto io = signal(2, 64, b * 64);
        // Raises the peak from 0.3 to 0.9, before the +12 dB input gain pushes it far beyond full
        // scale.
        io.applyGain(3.0f);
        p.processBlock(io, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 64; ++i)
                ASSERT_TRUE(std::isfinite(io.getSample(ch, i)));
    }
}
