#include "host/PluginHost.h"
#include "host/RenderCli.h"

#include <gtest/gtest.h>

using host::Format;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kBpm = 97.0;

// What a host tells the plug-in about its song: everything on every block (VST3 hosts), or what
// Ardour's time:Position objects hold (the time in samples, the speed and the tempo, no beat),
// on every block as Ardour 7 sends them or only when the transport changed, as LV2 allows.
enum class Tells
{
    beatEveryBlock,
    samplesEveryBlock,
    samplesWhenChanged
};

// A song that plays from 1.25 s, jumps to 6.25 s, then stops.
class Song : public juce::AudioPlayHead
{
public:
    explicit Song(Tells t)
        : tells(t)
    {
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        constexpr juce::int64 jumpAt = 80 * kBlock, stopAt = 150 * kBlock;
        const bool playing = elapsed < stopAt;
        const juce::int64 frame = elapsed < jumpAt ? 60000 + elapsed : 300000 + juce::jmin(elapsed, stopAt) - jumpAt;
        const bool changed = elapsed == 0 || elapsed == jumpAt || elapsed == stopAt;
        if (tells == Tells::samplesWhenChanged && !changed)
            return {};
        PositionInfo info;
        info.setBpm(kBpm);
        info.setIsPlaying(playing);
        info.setTimeInSamples(frame);
        if (tells == Tells::beatEveryBlock)
        {
            info.setTimeSignature(TimeSignature{});
            info.setPpqPosition((double) frame / kRate * kBpm / 60.0);
        }
        return info;
    }

    void advance(int n) noexcept { elapsed += n; }

private:
    Tells tells;
    juce::int64 elapsed = 0;
};

juce::AudioBuffer<float> play(Format format, Tells tells, const juce::AudioBuffer<float>& input)
{
    juce::String error;
    auto plugin = host::load(format, kRate, kBlock, error);
    if (plugin == nullptr)
    {
        ADD_FAILURE() << error;
        return {};
    }
    Song song(tells);
    plugin->setPlayHead(&song);
    plugin->prepareToPlay(kRate, kBlock);
    auto out = host::render(*plugin, input, kBlock, [&](int n) { song.advance(n); });
    plugin->releaseResources();
    plugin->setPlayHead(nullptr);
    return out;
}

class LV2SongPosition : public ::testing::TestWithParam<Tells>
{
};
} // namespace

// Sync (both panners, their default rates) lands where the VST3 puts it when Ardour's position
// objects are all the LV2 gets.
TEST_P(LV2SongPosition, SyncLandsWhereTheVST3Does)
{
    const auto input = cli::demo(2, 2 * (int) kRate, kRate);
    const auto expected = play(Format::vst3, Tells::beatEveryBlock, input);
    const auto out = play(Format::lv2, GetParam(), input);
    ASSERT_EQ(out.getNumSamples(), input.getNumSamples());
    ASSERT_EQ(expected.getNumSamples(), input.getNumSamples());
    // The LV2 instance hears its values in its first block, so its ramps (30 ms) start there.
    const int from = (int) (0.05 * kRate);
    float worst = 0.0f;
    int worstAt = -1;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = from; i < out.getNumSamples(); ++i)
            if (const float d = std::abs(out.getSample(ch, i) - expected.getSample(ch, i)); d > worst)
            {
                worst = d;
                worstAt = i;
            }
    EXPECT_LE(worst, 1e-5f) << "worst difference at sample " << worstAt;
    EXPECT_GT(expected.getMagnitude(0, 0, expected.getNumSamples()), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(ArdourPositions, LV2SongPosition,
                         ::testing::Values(Tells::samplesEveryBlock, Tells::samplesWhenChanged),
                         [](const auto& info)
                         { return info.param == Tells::samplesEveryBlock ? "EveryBlock" : "WhenChanged"; });
