// What the open editor costs the message thread. FullPaint: one paint of the whole window with JUCE's
// software renderer (a repaint, with the cached layers in place); FullFirstPaint: the same right after a
// resize, when every cached layer is drawn anew; FaceplatePaint: only the faceplate behind the controls.
// The same three "At200" paint the window at 200 %, four times the pixels, layers drawn at that density.
// OpenAtRest and OpenWhileMoving: the editor on screen for a few seconds, reporting the message thread's
// CPU time per second of wall time as "cpu_ms_per_s" (the X server's own work is not counted). The open
// cases need a display: run under xvfb-run.
#include "processor/GyrelProcessor.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <memory>
#include <thread>

namespace
{
using Settings = std::initializer_list<std::pair<const char*, float>>;

// Both panners audible and moving (Sync runs on the default tempo when no host transport plays).
const Settings kMoving{{"level_p2", 0.0f}, {"level_direct", -12.0f}, {"p1_trigger", 1.0f}};
// Nothing moves: both panners parked, transport stopped, silence in.
const Settings kAtRest{{"p1_mode", 3.0f}, {"p2_mode", 3.0f}, {"level_p2", 0.0f}};

void apply(GyrelProcessor& p, Settings settings)
{
    for (const auto& [id, v] : settings)
        params::setPlain(p.apvts, id, v);
}

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + 1.0e-9 * (double) ts.tv_nsec;
}

// Calls processBlock in real time on its own thread, with a drum-like tone or with silence.
class AudioThread
{
public:
    AudioThread(GyrelProcessor& p, bool withSignal)
        : processor(p)
        , signal(withSignal)
        , thread([this] { run(); })
    {
    }
    ~AudioThread()
    {
        running = false;
        thread.join();
    }

private:
    void run()
    {
        constexpr int block = 512;
        juce::AudioBuffer<float> io(2, block);
        juce::MidiBuffer midi;
        long n = 0;
        auto next = std::chrono::steady_clock::now();
        while (running)
        {
            for (int i = 0; i < block; ++i, ++n)
            {
                const float hit = (n % 12000) < 600 ? 1.0f : 0.2f;
                const float v = signal ? 0.4f * hit * std::sin(0.03f * (float) (n % 48000)) : 0.0f;
                io.setSample(0, i, v);
                io.setSample(1, i, v);
            }
            processor.processBlock(io, midi);
            next += std::chrono::microseconds(block * 1000000 / 48000);
            std::this_thread::sleep_until(next);
        }
    }

    GyrelProcessor& processor;
    const bool signal;
    std::atomic<bool> running{true};
    std::thread thread;
};

// Paints the editor of a playing plug-in: the whole window with its children, or only the faceplate
// behind them; with `resize`, every paint follows a resize. `scale` is the window's size (1 = 100 %).
void paintEditor(benchmark::State& state, bool withChildren, bool resize, float scale = 1.0f)
{
    juce::ScopedJuceInitialiser_GUI juce;
    GyrelProcessor p;
    apply(p, kMoving);
    p.prepareToPlay(48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor(p.createEditor());
    {
        // Half a second of audio and editor ticks, so the sphere has positions, trails and meter levels.
        juce::AudioBuffer<float> io(2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < 48; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    io.setSample(ch, i, 0.3f * std::sin(0.02f * (float) (b * 512 + i)));
            p.processBlock(io, midi);
            if (auto* tick = dynamic_cast<juce::Timer*>(editor.get()))
                tick->timerCallback();
        }
    }
    int width = editor->getWidth();
    juce::Image image(juce::Image::ARGB, (int) std::ceil((float) (width + 1) * scale),
                      (int) std::ceil((float) editor->getHeight() * scale), true, juce::SoftwareImageType());
    const auto paint = [&]
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        if (withChildren)
            editor->paintEntireComponent(g, true);
        else
            editor->paint(g);
        benchmark::DoNotOptimize(image.getPixelAt(0, 0));
    };
    // Untimed, so a single timed iteration is a repaint and not the first paint.
    paint();
    for (auto _ : state)
    {
        if (resize)
            editor->setSize(width ^= 1, editor->getHeight());
        paint();
    }
    state.counters["pixels"] = (double) editor->getWidth() * editor->getHeight() * scale * scale;
}

void FullPaint(benchmark::State& state) { paintEditor(state, true, false); }
void FullFirstPaint(benchmark::State& state) { paintEditor(state, true, true); }
void FaceplatePaint(benchmark::State& state) { paintEditor(state, false, false); }
void FullPaintAt200(benchmark::State& state) { paintEditor(state, true, false, 2.0f); }
void FullFirstPaintAt200(benchmark::State& state) { paintEditor(state, true, true, 2.0f); }
void FaceplatePaintAt200(benchmark::State& state) { paintEditor(state, false, false, 2.0f); }

void runOpenEditor(benchmark::State& state, Settings settings, bool signal)
{
    constexpr int settleMs = 500;
    const int measureMs = (int) state.range(0) * 1000;
    juce::ScopedJuceInitialiser_GUI juce;
    // Xlib's default handler ends the process on errors a bare X server provokes (no window manager,
    // so no WM_STATE); JUCE installs a tolerant one only in its own apps, hosts install their own.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    GyrelProcessor p;
    apply(p, settings);
    p.prepareToPlay(48000.0, 512);
    AudioThread audio(p, signal);

    std::unique_ptr<juce::AudioProcessorEditor> editor(p.createEditor());
    juce::DocumentWindow window("TALVO Gyrel", juce::Colours::black, 0);
    window.setUsingNativeTitleBar(true);
    window.setContentNonOwned(editor.get(), true);
    window.setTopLeftPosition(0, 0);
    window.setVisible(true);

    for (auto _ : state)
    {
        double cpu0 = 0.0, wall0 = 0.0, cpu = 0.0, wall = 0.0;
        juce::Timer::callAfterDelay(settleMs,
                                    [&]
                                    {
                                        cpu0 = threadCpuSeconds();
                                        wall0 = juce::Time::getMillisecondCounterHiRes();
                                    });
        juce::Timer::callAfterDelay(settleMs + measureMs,
                                    [&]
                                    {
                                        cpu = threadCpuSeconds() - cpu0;
                                        wall = (juce::Time::getMillisecondCounterHiRes() - wall0) / 1000.0;
                                        juce::MessageManager::getInstance()->stopDispatchLoop();
                                    });
        // The message manager quits for good once stopped, so each run of this benchmark measures once.
        juce::MessageManager::getInstance()->runDispatchLoop();
        state.SetIterationTime(wall);
        state.counters["cpu_ms_per_s"] = 1000.0 * cpu / wall;
    }
    window.clearContentComponent();
}

void OpenAtRest(benchmark::State& state) { runOpenEditor(state, kAtRest, false); }
void OpenWhileMoving(benchmark::State& state) { runOpenEditor(state, kMoving, true); }
} // namespace

BENCHMARK(FullPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(FullFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(FaceplatePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(FullPaintAt200)->Unit(benchmark::kMillisecond);
BENCHMARK(FullFirstPaintAt200)->Unit(benchmark::kMillisecond);
BENCHMARK(FaceplatePaintAt200)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAtRest)->Arg(5)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OpenWhileMoving)->Arg(5)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
