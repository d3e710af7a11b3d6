#include "host/PluginHost.h"
#include "host/RenderCli.h"

#include "render/Transport.h"

#include <gtest/gtest.h>

#include <optional>

using host::Format;

namespace
{
// A parameter value in its own units; choices also carry their label, which is what hosts parse.
struct Value
{
    const char* id;
    float plain;
    const char* label = nullptr;
};

// A playing song: its tempo and the song position of the first sample, in quarter notes.
struct Song
{
    double bpm;
    double startBeat;
};

struct Setting
{
    const char* name;
    bool mono;
    std::vector<Value> values;
    const char* program = nullptr; // a factory preset, by the name the host's program list shows
    std::optional<Song> song;      // without one, the transport is stopped
};

std::ostream& operator<<(std::ostream& os, const Setting& s) { return os << s.name; }

class SameAsDirect : public ::testing::TestWithParam<std::tuple<Format, Setting>>
{
};
} // namespace

// The wrappers must add nothing: the plug-in in a host sounds exactly like the processor called directly.
TEST_P(SameAsDirect, SampleForSample)
{
    const auto [format, setting] = GetParam();
    constexpr int block = 512;

    constexpr double rate = 48000.0;
    const cli::Folder folder;
    const auto input = cli::demo(setting.mono ? 1 : 2, 2 * (int) rate, rate);
    cli::writeWav(folder["in.wav"], input, rate);
    juce::StringArray args{folder["in.wav"].getFullPathName(),
                           folder["out.wav"].getFullPathName(),
                           "--bits",
                           "32",
                           "--tail",
                           "0",
                           "--block",
                           juce::String(block)};
    if (setting.program != nullptr)
        args.addArray({"--preset", setting.program});
    for (const auto& v : setting.values)
        args.addArray({"--set", juce::String(v.id) + "=" + juce::String(v.plain)});
    if (setting.song)
        args.addArray(
            {"--bpm", juce::String(setting.song->bpm), "--start-beat", juce::String(setting.song->startBeat)});
    else
        args.add("--stopped");

    const auto render = cli::run(args);
    ASSERT_EQ(render.status, 0) << render.output;
    const auto expected = cli::readWav(folder["out.wav"]);
    ASSERT_EQ(expected.getNumSamples(), input.getNumSamples());

    juce::String error;
    auto plugin = host::load(format, rate, block, error);
    ASSERT_NE(plugin, nullptr) << error;
    if (setting.mono && format == Format::lv2)
        GTEST_SKIP() << "LV2 ports are fixed at two inputs";
    if (setting.mono)
    {
        auto layout = plugin->getBusesLayout();
        layout.inputBuses.getReference(0) = juce::AudioChannelSet::mono();
        ASSERT_TRUE(plugin->setBusesLayout(layout));
    }
    plugin->prepareToPlay(rate, block);

    // Changes reach the plug-in with the next block, a program change after the parameters in it;
    // one silent block each lets the program land before the values that edit it.
    juce::AudioBuffer<float> silence(input.getNumChannels(), block);
    silence.clear();
    if (setting.program != nullptr)
    {
        int index = -1;
        for (int i = 0; i < plugin->getNumPrograms(); ++i)
            if (plugin->getProgramName(i) == setting.program)
                index = i;
        ASSERT_GE(index, 0) << setting.program;
        plugin->setCurrentProgram(index);
        host::render(*plugin, silence, block);
        // A VST3 loads the program on the message thread within two of its 20 ms ticks.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    }
    for (const auto& v : setting.values)
    {
        ASSERT_NE(host::parameter(*plugin, v.id), nullptr) << v.id;
        host::setFromText(*plugin, v.id, v.label != nullptr ? juce::String(v.label) : juce::String(v.plain));
    }
    host::render(*plugin, silence, block);

    // The renderer sets everything before it prepares, as a host restoring a project does; prepare
    // again (after a release, or hosts skip a prepare that changes nothing) so that both start
    // from the same state.
    std::optional<Transport> transport;
    std::function<void(int)> advance; // a playing host moves the song position on after each block
    if (setting.song)
    {
        transport.emplace(rate, setting.song->bpm, true, setting.song->startBeat);
        plugin->setPlayHead(&*transport);
        advance = [&](int n) { transport->advance(n); };
    }
    plugin->releaseResources();
    plugin->prepareToPlay(rate, block);
    const auto out = host::render(*plugin, input, block, advance);
    // An LV2 host builds a new instance in every prepare and hands it the values in its first
    // block, so the mix and output ramps (30 ms) start from the defaults there.
    const int from = format == Format::lv2 ? (int) (0.05 * rate) : 0;
    float worst = 0.0f;
    int worstAt = -1;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = from; i < out.getNumSamples(); ++i)
        {
            const float d = std::abs(out.getSample(ch, i) - expected.getSample(ch, i));
            if (d > worst)
            {
                worst = d;
                worstAt = i;
            }
        }
    EXPECT_LE(worst, 1e-5f) << "worst difference at sample " << worstAt;
    EXPECT_GT(expected.getMagnitude(0, 0, expected.getNumSamples()), 0.01f);
    plugin->releaseResources();
    plugin->setPlayHead(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SameAsDirect,
    ::testing::Combine(
        ::testing::Values(Format::vst3, Format::lv2),
        ::testing::Values(
            Setting{"Defaults", false, {}},
            Setting{"MonoGyrelFree",
                    true,
                    {{"p1_path", 1, "Gyrel"}, {"p1_mode", 1, "Free"}, {"p1_rate", 2.5f}, {"p1_distance", 40}}},
            Setting{"LinkedWithDynamics",
                    false,
                    {{"link", 1, "On"},
                     {"level_p2", -3},
                     {"dyn_place", 1, "Panner 1"},
                     {"drive", 12},
                     {"character", 60},
                     {"p1_mod_delay", 7.5f}}},
            Setting{"ProgramBehindYou", false, {}, "FX: Behind You"},
            Setting{"ProgramRoomPump", false, {}, "Drums: Room Pump"},
            Setting{"ProgramTwoMoons", true, {}, "Pads: Two Moons"},
            Setting{"SyncLockedToSong",
                    false,
                    {{"p1_path", 2, "Figure 8"}, {"p1_div", 5, "1/4"}, {"p2_div", 4, "1/4T"}, {"level_p2", -2}},
                    "Synth: Arp Ping-Pong",
                    Song{97.0, 5.25}},
            Setting{"DriftWithTriggers",
                    false,
                    {{"p1_path", 3, "Drift"},
                     {"p1_mode", 1, "Free"},
                     {"p1_trigger", 3, "Speed"},
                     {"p1_sens", 90},
                     {"p2_trigger", 1, "Restart"},
                     {"level_p2", -1.5f},
                     {"level_direct", -12},
                     {"p1_predelay", 30},
                     {"mix", 70}}})),
    [](const auto& info)
    { return std::string(host::formatName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name; });
