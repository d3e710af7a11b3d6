#include "processor/ProcessorTestSupport.h"
#include "support/LargestStep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

// How the host bypasses: through the plug-in's bypass parameter, or by calling processBlockBypassed.
enum class Via
{
    parameter,
    hostCall
};

const char* name(Via v) { return v == Via::parameter ? "parameter" : "processBlockBypassed"; }

// Sines at 220 Hz (left, or mono) and 330 Hz (right): smooth enough that a cut stands out.
float inputSample(int ch, int i)
{
    return 0.5f * (float) std::sin(2.0 * juce::MathConstants<double>::pi * (ch == 0 ? 220.0 : 330.0) * i / kRate);
}

struct Rig
{
    int channels = 2;
    std::vector<std::pair<const char*, float>> values;
    Via via = Via::parameter;
};

struct Played
{
    juce::AudioBuffer<float> out;
    juce::AudioBuffer<float> in;
    std::vector<float> positions; // per block: x and y of both panners
};

// Plays `blocks` blocks; bypassed(b) says whether block b is bypassed. The host plays at 120 bpm
// from the song's start and tells the position with every block, or only with the first.
Played play(const Rig& s, int blocks, const std::function<bool(int)>& bypassed, bool positionEveryBlock = true)
{
    GyrelProcessor p;
    if (s.channels == 1)
    {
        EXPECT_TRUE(p.setChannelLayoutOfBus(true, 0, juce::AudioChannelSet::mono()));
    }
    for (const auto& [id, v] : s.values)
        proctest::setPlain(p, id, v);
    proctest::FakePlayHead head;
    head.info.setBpm(120.0);
    head.info.setIsPlaying(true);
    head.info.setPpqPosition(0.0);
    p.setPlayHead(&head);
    p.prepareToPlay(kRate, kBlock);

    Played r;
    r.out.setSize(2, blocks * kBlock);
    r.in.setSize(s.channels, blocks * kBlock);
    juce::AudioBuffer<float> io(2, kBlock);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        head.present = positionEveryBlock || b == 0;
        head.info.setPpqPosition(b * kBlock / kRate * 2.0);
        io.clear();
        for (int ch = 0; ch < s.channels; ++ch)
            for (int i = 0; i < kBlock; ++i)
            {
                io.setSample(ch, i, inputSample(ch, b * kBlock + i));
                r.in.setSample(ch, b * kBlock + i, io.getSample(ch, i));
            }
        const bool off = bypassed(b);
        if (s.via == Via::hostCall && off)
            p.processBlockBypassed(io, midi);
        else
        {
            if (s.via == Via::parameter)
            {
                auto* bypass = p.getBypassParameter();
                if (bypass == nullptr)
                {
                    ADD_FAILURE() << "no bypass parameter";
                    return r;
                }
                bypass->setValueNotifyingHost(off ? 1.0f : 0.0f);
            }
            p.processBlock(io, midi);
        }
        for (int ch = 0; ch < 2; ++ch)
            r.out.copyFrom(ch, b * kBlock, io, ch, 0, kBlock);
        for (int k = 0; k < 2; ++k)
        {
            r.positions.push_back(p.posX[k].load());
            r.positions.push_back(p.posY[k].load());
        }
    }
    p.setPlayHead(nullptr);
    return r;
}

// The largest difference between the output and the input as the dry path carries it (a mono
// input on both sides), over samples [from, to).
float distanceFromDry(const Played& r, int from, int to)
{
    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = from; i < to; ++i)
            worst = juce::jmax(
                worst, std::abs(r.out.getSample(ch, i) - r.in.getSample(juce::jmin(ch, r.in.getNumChannels() - 1), i)));
    return worst;
}
} // namespace

// Bypassed, the output is the input itself, whatever the settings: a mono input on both sides
// (as compare plays it), a stereo one untouched; through either way a host bypasses.
TEST(Bypass, OutputIsTheInputWithAMonoInputOnBothSides)
{
    const std::vector<std::pair<const char*, float>> busy{
        {"input", 6.0f}, {"output", -6.0f}, {"mix", 50.0f}, {"dyn_place", 3.0f}, {"level_direct", 0.0f}};
    for (const int channels : {1, 2})
        for (const Via via : {Via::parameter, Via::hostCall})
        {
            SCOPED_TRACE(testing::Message() << channels << " input channel(s), bypassed through " << name(via));
            const auto r = play({channels, busy, via}, 20, [](int) { return true; });
            // From the fifth block: the switch at the start fades over a few milliseconds.
            EXPECT_LE(distanceFromDry(r, 4 * kBlock, r.out.getNumSamples()), 1e-6f);
            EXPECT_GT(r.out.getMagnitude(1, 4 * kBlock, 4 * kBlock), 0.45f);
        }
}

// Switching the bypass on and off, after a long bypass and a short one, never steps further from
// one sample to the next than the signal does on its own, played or bypassed; and the bypass is
// heard (the output between the switches is the input).
TEST(Bypass, SwitchingCrossfadesWithoutAClick)
{
    // Processed 40 blocks, bypassed 40 (the engine idles), processed 30, bypassed 2, processed 20.
    const auto bypassed = [](int b) { return (b >= 40 && b < 80) || (b >= 110 && b < 112); };
    const int blocks = 132;
    const std::vector<std::pair<const char*, float>> heavy{{"p1_predelay", 30.0f}, {"p1_distance", 50.0f},
                                                           {"level_p2", 0.0f},     {"dyn_place", 3.0f},
                                                           {"drive", 12.0f},       {"dyn_hp", 200.0f}};
    for (const auto& values : {std::vector<std::pair<const char*, float>>{}, heavy})
        for (const int channels : {1, 2})
            for (const Via via : {Via::parameter, Via::hostCall})
            {
                SCOPED_TRACE(testing::Message() << channels << " input channel(s), " << values.size()
                                                << " settings, bypassed through " << name(via));
                const Rig rig{channels, values, via};
                const auto played = play(rig, blocks, [](int) { return false; });
                const auto r = play(rig, blocks, bypassed);
                const float own = juce::jmax(testsupport::largestStep(played.out), testsupport::largestStep(r.in));
                EXPECT_LE(testsupport::largestStep(r.out), 1.25f * own) << "the signal's own largest step is " << own;
                EXPECT_LE(distanceFromDry(r, 50 * kBlock, 80 * kBlock), 1e-6f);
                EXPECT_GT(distanceFromDry(r, 90 * kBlock, 110 * kBlock), 0.05f);
            }
}

// While bypassed the motion goes on as if it played: SYNC follows the song (also when the host
// tells the position only once, as LV2 hosts may), FREE keeps running; after the switch back
// the output is what it would have been without the bypass.
TEST(Bypass, MotionKeepsItsPlaceInTheSong)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> values;
        bool positionEveryBlock;
    };
    const std::vector<Case> cases{
        {"SYNC, position every block", {{"p1_div", 5.0f}, {"p2_div", 2.0f}, {"level_p2", 0.0f}}, true},
        {"SYNC, position once", {{"p1_div", 5.0f}, {"p2_div", 2.0f}, {"level_p2", 0.0f}}, false},
        {"FREE", {{"p1_mode", 1.0f}, {"p2_mode", 1.0f}, {"p1_rate", 3.0f}, {"level_p2", 0.0f}}, true},
    };
    const int blocks = 160;
    const auto bypassed = [](int b) { return b >= 30 && b < 110; };
    for (const auto& c : cases)
        for (const Via via : {Via::parameter, Via::hostCall})
        {
            SCOPED_TRACE(testing::Message() << c.what << ", bypassed through " << name(via));
            const Rig rig{2, c.values, via};
            const auto played = play(
                rig, blocks, [](int) { return false; }, c.positionEveryBlock);
            const auto r = play(rig, blocks, bypassed, c.positionEveryBlock);
            ASSERT_EQ(r.positions.size(), played.positions.size());
            float worst = 0.0f;
            for (size_t i = 0; i < r.positions.size(); ++i)
                worst = juce::jmax(worst, std::abs(r.positions[i] - played.positions[i]));
            EXPECT_LE(worst, 1e-6f);
            // From 20 ms after the switch back: the fade is over.
            const int from = 110 * kBlock + (int) (0.02 * kRate);
            float difference = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = from; i < blocks * kBlock; ++i)
                    difference = juce::jmax(difference, std::abs(r.out.getSample(ch, i) - played.out.getSample(ch, i)));
            EXPECT_LE(difference, 1e-5f);
        }
}

// States saved before the bypass existed load playing, and one that plays is saved as those
// builds saved it; a bypassed one comes back bypassed.
TEST(Bypass, AStateFromBeforeTheBypassLoadsPlaying)
{
    juce::MemoryBlock old;
    ASSERT_TRUE(juce::File(GYREL_SOURCE_DIR "/tests/presets/states/every-parameter.state").loadFileAsData(old));
    GyrelProcessor p;
    auto* bypass = p.getBypassParameter();
    ASSERT_NE(bypass, nullptr);
    bypass->setValueNotifyingHost(1.0f);
    p.setStateInformation(old.getData(), (int) old.getSize());
    EXPECT_EQ(bypass->getValue(), 0.0f);
    juce::MemoryBlock resaved;
    p.getStateInformation(resaved);
    EXPECT_TRUE(resaved == old);

    bypass->setValueNotifyingHost(1.0f);
    juce::MemoryBlock saved;
    p.getStateInformation(saved);
    GyrelProcessor q;
    q.setStateInformation(saved.getData(), (int) saved.getSize());
    ASSERT_NE(q.getBypassParameter(), nullptr);
    EXPECT_EQ(q.getBypassParameter()->getValue(), 1.0f);
    juce::MemoryBlock again;
    q.getStateInformation(again);
    EXPECT_TRUE(again == saved);
    q.getBypassParameter()->setValueNotifyingHost(0.0f);
    q.getStateInformation(again);
    EXPECT_TRUE(again == old);
}

// Bypass is the host's switch, not part of a sound: presets and the editor's 48 leave it alone.
TEST(Bypass, PresetsLeaveItAlone)
{
    GyrelProcessor p;
    auto* bypass = p.getBypassParameter();
    ASSERT_NE(bypass, nullptr);
    EXPECT_FALSE(p.getParameters().contains(bypass));
    EXPECT_EQ(bypass->getValue(), 0.0f);
    bypass->setValueNotifyingHost(1.0f);
    p.setCurrentProgram(3);
    EXPECT_EQ(p.getCurrentProgram(), 3);
    EXPECT_EQ(bypass->getValue(), 1.0f);
}
