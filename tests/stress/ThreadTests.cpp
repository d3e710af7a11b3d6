#include "StressSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

// The threads a host uses at once: its audio thread processing while others change parameters,
// choose programs, save and restore the state, and open and close the editor. The thread
// sanitizer build runs these too.
using namespace stress;

namespace
{
// The PARAM values of a saved state, by ID, and its "preset" attribute.
struct SavedValues
{
    juce::String preset;
    std::map<juce::String, double> values;
};

SavedValues read(const juce::MemoryBlock& block)
{
    SavedValues out;
    const auto xml = juce::AudioProcessor::getXmlFromBinary(block.getData(), (int) block.getSize());
    if (xml == nullptr)
        return out;
    out.preset = xml->getStringAttribute("preset");
    for (const auto* child : xml->getChildWithTagNameIterator("PARAM"))
        out.values[child->getStringAttribute("id")] = child->getDoubleAttribute("value");
    return out;
}

// Keeps processing blocks of noise until told to stop; counts blocks with a non-finite sample.
struct AudioThread
{
    GyrelProcessor& p;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<int> badBlocks{0};
    std::thread thread;

    explicit AudioThread(GyrelProcessor& proc)
        : p(proc)
    {
        p.prepareToPlay(48000.0, 256);
        thread = std::thread(
            [this]
            {
                juce::AudioBuffer<float> io(2, 256);
                juce::MidiBuffer midi;
                juce::Random random(7);
                while (!stop.load())
                {
                    fillNoise(io, random, 0.5f);
                    p.processBlock(io, midi);
                    if (!allFinite(io))
                        badBlocks.fetch_add(1);
                    blocks.fetch_add(1);
                }
            });
    }

    void finish()
    {
        // Let it run at least a few blocks, however quick the other threads were.
        while (blocks.load() < 8)
            std::this_thread::yield();
        stop = true;
        thread.join();
    }
};
// Two host threads: one automates random parameters in gestures, the other chooses programs,
// asks for names and saves and restores the state.
struct HostTraffic
{
    GyrelProcessor& p;
    std::atomic<bool> stop{false};
    std::thread automation, host;

    explicit HostTraffic(GyrelProcessor& proc)
        : p(proc)
    {
        automation = std::thread(
            [this]
            {
                juce::Random random(3);
                const auto& params = p.getParameters();
                while (!stop.load())
                {
                    auto* param = params[random.nextInt(params.size())];
                    param->beginChangeGesture();
                    param->setValueNotifyingHost(random.nextFloat());
                    param->endChangeGesture();
                }
            });
        host = std::thread(
            [this]
            {
                juce::Random random(5);
                while (!stop.load())
                {
                    p.setCurrentProgram(random.nextInt(p.getNumPrograms()));
                    juce::ignoreUnused(p.getCurrentProgram(), p.getProgramName(random.nextInt(24)));
                    restore(p, saved(p));
                }
            });
    }

    void finish()
    {
        stop = true;
        automation.join();
        host.join();
    }
};
} // namespace

// A program change on one thread and a state save on another: every saved state holds exactly
// one whole preset, and names that preset.
TEST(Threads, StateSavesSeeWholeProgramChanges)
{
    const int programs[] = {3, 14, 21};
    std::map<juce::String, SavedValues> expected;
    for (const int k : programs)
    {
        GyrelProcessor reference;
        reference.setCurrentProgram(k);
        expected[juce::String(k)] = read(saved(reference));
    }

    GyrelProcessor p;
    p.setCurrentProgram(programs[0]);
    AudioThread audio(p);
    std::atomic<bool> stop{false};
    std::thread chooser(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
                p.setCurrentProgram(programs[i % 3]);
        });

    int checked = 0, torn = 0;
    for (; checked < 300; ++checked)
    {
        const auto state = read(saved(p));
        const auto it = expected.find(state.preset);
        if (it == expected.end() || it->second.values != state.values)
            ++torn;
    }
    stop = true;
    chooser.join();
    audio.finish();
    EXPECT_EQ(torn, 0) << "of " << checked;
    EXPECT_EQ(audio.badBlocks.load(), 0);
}

// Everything at once: the audio stays finite, and afterwards a restore still brings back exactly
// what was saved.
TEST(Threads, AudioRunsThroughParameterProgramAndStateTraffic)
{
    GyrelProcessor p;
    AudioThread audio(p);
    HostTraffic traffic(p);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    traffic.finish();
    audio.finish();
    EXPECT_EQ(audio.badBlocks.load(), 0);
    EXPECT_GT(audio.blocks.load(), 8);

    // Quiet again: restoring what it saves gives exactly what a fresh instance restores from it,
    // whatever the traffic left behind (a switch may hold an in-between value a state cannot).
    const auto block = saved(p);
    GyrelProcessor fresh;
    restore(fresh, block);
    restore(p, block);
    EXPECT_EQ(allValues(p), allValues(fresh));
    EXPECT_EQ(saved(p), block);
}

// The plug-in's own editor opened and closed on the message thread while the host's threads
// run.
TEST(Threads, EditorOpensAndClosesWhileTheHostRuns)
{
    GyrelProcessor p;
    AudioThread audio(p);
    HostTraffic traffic(p);
    for (int i = 0; i < 20; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(p.createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        editor->setVisible(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        editor.reset();
    }
    traffic.finish();
    audio.finish();
    EXPECT_EQ(audio.badBlocks.load(), 0);
}
