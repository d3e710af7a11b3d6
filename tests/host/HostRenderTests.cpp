#include "host/PluginHost.h"

#include <gtest/gtest.h>

using host::Format;

namespace
{
juce::AudioBuffer<float> readInterleaved(const juce::File& file, int channels)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    const int frames = (int) (data.getSize() / sizeof(float)) / channels;
    juce::AudioBuffer<float> b(channels, frames);
    juce::MemoryInputStream in(data, false);
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            b.setSample(ch, i, in.readFloat());
    return b;
}

// A parameter value in its own units; choices also carry their label, which is what hosts parse.
struct Value
{
    const char* id;
    float plain;
    const char* label = nullptr;
};

struct Setting
{
    const char* name;
    bool mono;
    std::vector<Value> values;
    const char* program = nullptr; // a factory preset chosen through the host's program list
    int programIndex = -1;         // its index in our own list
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

    const auto work = juce::File::createTempFile("gyrel-render");
    juce::StringArray args { GYREL_RENDER_PATH, work.getFullPathName(), "--seconds", "2", "--block", juce::String(block) };
    if (setting.mono)
        args.add("--mono");
    if (setting.program != nullptr)
        args.addArray({ "--preset", juce::String(setting.programIndex) });
    for (const auto& v : setting.values)
        args.add(juce::String(v.id) + "=" + juce::String(v.plain));

    juce::ChildProcess render;
    ASSERT_TRUE(render.start(args));
    const auto log = render.readAllProcessOutput();
    ASSERT_EQ(render.getExitCode(), 0u) << log;

    const auto inFile = work.withFileExtension(work.getFileExtension() + ".in");
    const auto outFile = work.withFileExtension(work.getFileExtension() + ".out");
    const auto input = readInterleaved(inFile, setting.mono ? 1 : 2);
    const auto expected = readInterleaved(outFile, 2);
    inFile.deleteFile();
    outFile.deleteFile();
    work.deleteFile();
    ASSERT_GT(expected.getNumSamples(), 0);

    juce::String error;
    auto plugin = host::load(format, 48000.0, block, error);
    ASSERT_NE(plugin, nullptr) << error;
    if (setting.mono && format == Format::lv2)
        GTEST_SKIP() << "LV2 ports are fixed at two inputs";
    if (setting.mono)
    {
        auto layout = plugin->getBusesLayout();
        layout.inputBuses.getReference(0) = juce::AudioChannelSet::mono();
        ASSERT_TRUE(plugin->setBusesLayout(layout));
    }
    plugin->prepareToPlay(48000.0, block);

    if (setting.program != nullptr)
    {
        int index = -1;
        for (int i = 0; i < plugin->getNumPrograms(); ++i)
            if (plugin->getProgramName(i) == setting.program)
                index = i;
        ASSERT_GE(index, 0) << setting.program;
        plugin->setCurrentProgram(index);
    }
    for (const auto& v : setting.values)
    {
        ASSERT_NE(host::parameter(*plugin, v.id), nullptr) << v.id;
        host::setFromText(*plugin, v.id, v.label != nullptr ? juce::String(v.label) : juce::String(v.plain));
    }

    const auto out = host::render(*plugin, input, block);
    float worst = 0.0f;
    int worstAt = -1;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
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
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SameAsDirect,
    ::testing::Combine(
        ::testing::Values(Format::vst3, Format::lv2),
        ::testing::Values(
            Setting { "Defaults", false, {} },
            Setting { "MonoGyrelFree", true, { { "p1_path", 1, "Gyrel" }, { "p1_mode", 1, "Free" }, { "p1_rate", 2.5f }, { "p1_distance", 40 } } },
            Setting { "LinkedWithDynamics", false, { { "link", 1, "On" }, { "level_p2", -3 }, { "dyn_place", 1, "Panner 1" }, { "drive", 12 }, { "character", 60 }, { "p1_mod_delay", 7.5f } } },
            Setting { "ProgramBehindYou", false, {}, "FX: Behind You", 22 },
            Setting { "ProgramRoomPump", false, {}, "Drums: Room Pump", 14 },
            Setting { "ProgramTwoMoons", true, {}, "Pads: Two Moons", 4 },
            Setting { "DriftWithTriggers", false, { { "p1_path", 3, "Drift" }, { "p1_mode", 1, "Free" }, { "p1_trigger", 3, "Speed" }, { "p1_sens", 90 }, { "p2_trigger", 1, "Restart" }, { "level_p2", -1.5f }, { "level_direct", -12 }, { "p1_predelay", 30 }, { "mix", 70 } } })),
    [](const auto& info)
    {
        return std::string(host::formatName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    });
