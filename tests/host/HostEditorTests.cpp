#include "host/PluginHost.h"
#include "host/ScreenGrab.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <iostream>
#include <thread>

using host::Format;

namespace
{
// Plays a tone through the plug-in on its own thread, as a host does while the user opens and closes the window.
class AudioThread
{
public:
    explicit AudioThread(juce::AudioPluginInstance& p)
        : plugin(p)
        , thread([this] { run(); })
    {
    }
    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    int blocks() const { return count.load(); }
    bool allFinite() const { return finite.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        double phase = 0.0;
        while (running)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 0.0288)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample(ch, i, 0.3f * (float) std::sin(phase));
            plugin.processBlock(buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (!std::isfinite(buffer.getSample(ch, i)))
                        finite = false;
            ++count;
            // Roughly real time, so the message thread gets the other core's share.
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running{true}, finite{true};
    std::atomic<int> count{0};
    std::thread thread;
};

void runMessageLoop(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

// A window that shows its editor and has only painted its background holds a handful of colours;
// knobs, text and art bring hundreds.
constexpr int kPaintedColours = 32;

class HostedEditor : public ::testing::TestWithParam<Format>
{
};
} // namespace

// The editor opened, drawn and closed again and again in a real window while audio keeps running:
// what a user does in a DAW during playback.
TEST_P(HostedEditor, OpensPaintsAndClosesWhileAudioRuns)
{
    constexpr int rounds = 20;
    host::tolerateXErrors();
    juce::String error;
    auto plugin = host::load(GetParam(), 48000.0, 256, error);
    ASSERT_NE(plugin, nullptr) << error;
    ASSERT_TRUE(plugin->hasEditor());
    plugin->prepareToPlay(48000.0, 256);
    AudioThread audio(*plugin);

    const auto shot = juce::File(GYREL_BUILD_DIR)
                          .getChildFile("screenshots")
                          .getChildFile(juce::String("host-") + host::formatName(GetParam()) + "-editor.png");
    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        auto* editor = plugin->createEditorIfNeeded();
        ASSERT_NE(editor, nullptr);
        {
            juce::DocumentWindow window("TALVO Gyrel", juce::Colours::black, juce::DocumentWindow::closeButton);
            window.setUsingNativeTitleBar(true);
            window.setContentOwned(editor, true);
            window.setTopLeftPosition(0, 0);
            window.setVisible(true);

            // A few of the editor's timer ticks, then wait for the plug-in's own window to show its drawing.
            // JUCE 7.0.5's LV2 host on Linux parents the plug-in's window to an inner XEmbed window that it
            // leaves at 1 x 1 pixels, so there the screen stays black (jalv shows the same UI fully, see
            // scripts/check-jalv-ui); for LV2 only the plug-in's window itself is checked.
            const bool screenShowsPlugin = GetParam() == Format::vst3;
            runMessageLoop(150);
            juce::Image screen;
            juce::Rectangle<int> pluginWindow;
            for (int waited = 0; waited < 4000; waited += 50)
            {
                pluginWindow = host::foreignChildWindow(*editor);
                screen = host::grabFromScreen(*editor);
                if (!pluginWindow.isEmpty() && (!screenShowsPlugin || host::distinctColours(screen) >= kPaintedColours))
                    break;
                runMessageLoop(50);
            }
            ASSERT_TRUE(screen.isValid()) << "the editor is not on screen";
            EXPECT_EQ(pluginWindow.getWidth(), editor->getWidth()) << "the plug-in made no window of the editor's size";
            EXPECT_EQ(pluginWindow.getHeight(), editor->getHeight());
            if (screenShowsPlugin)
                EXPECT_GE(host::distinctColours(screen), kPaintedColours) << "the plug-in did not draw its window";

            const auto snapshot = editor->createComponentSnapshot(editor->getLocalBounds());
            EXPECT_EQ(snapshot.getBounds(), editor->getLocalBounds());
            EXPECT_EQ(editor->getWidth(), 1472);
            EXPECT_EQ(editor->getHeight(), 730);
            if (round == 0 && screenShowsPlugin)
            {
                EXPECT_TRUE(host::savePng(screen, shot));
                std::cout << "screenshot: " << shot.getFullPathName() << std::endl;
            }
        }
        // The window took the editor with it; let the plug-in see its window go.
        runMessageLoop(30);
        EXPECT_EQ(plugin->getActiveEditor(), nullptr);
    }

    const int blocksWhileOpen = audio.blocks();
    audio.stop();
    EXPECT_TRUE(audio.allFinite());
    EXPECT_GT(blocksWhileOpen, rounds) << "the audio thread stalled while the editor was open";
    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P(Formats, HostedEditor, ::testing::Values(Format::vst3, Format::lv2),
                         [](const auto& info) { return std::string(host::formatName(info.param)); });
