// Editor paint cost with JUCE's software renderer. The sphere cases paint the view at its
// editor size with both panners audible, full trails and both paths drawn.
#include "editor/SphereView.h"
#include "processor/GyrelProcessor.h"
#include "ui/Skin.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// resize: change the size before every paint, so the view's unmoving layers are drawn anew
// each time (the cost of the first paint after the editor opens).
void paintSphere(benchmark::State& state, bool resize)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ui::installEditorSkin();
    GyrelProcessor p;
    for (const auto& [id, v] : {std::pair{"level_p2", 0.0f},
                                {"level_direct", -6.0f},
                                {"p1_path", 1.0f},
                                {"p2_path", 2.0f},
                                {"p1_trigger", 2.0f},
                                {"dyn_place", 3.0f}})
        params::setPlain(p.apvts, id, v);

    SphereView view(p.apvts, p);
    view.setSize(800, 356);
    for (int k = 0; k < 48; ++k)
        for (int i = 0; i < 2; ++i)
        {
            const float a = 0.13f * (float) k + (float) i;
            view.tick(i, std::sin(a), std::cos(a), k / 6);
        }
    p.posX[0] = 0.4f;
    p.posY[0] = -0.3f;
    p.posX[1] = -0.5f;
    p.posY[1] = 0.6f;

    juce::Image image(juce::Image::ARGB, 801, 356, true, juce::SoftwareImageType());
    int width = 800;
    for (auto _ : state)
    {
        if (resize)
            view.setSize(width ^= 1, 356);
        juce::Graphics g(image);
        view.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(400, 178));
    }
}

void SpherePaint(benchmark::State& state) { paintSphere(state, false); }
void SphereFirstPaint(benchmark::State& state) { paintSphere(state, true); }
} // namespace

BENCHMARK(SpherePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(SphereFirstPaint)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
