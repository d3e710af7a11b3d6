// Building the preset list (what a click on the preset display does before the menu shows) with
// N user presets in the folder: the folder is listed and each file judged by its first bytes.
#include "editor/PresetBar.h"
#include "processor/GyrelProcessor.h"
#include "ui/Palette.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
void PresetMenu(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto home =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("gyrel-bench", {}, false);
    setenv("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);
    {
        GyrelProcessor proc;
        const presets::UserPresets store;
        juce::MemoryBlock bytes;
        proc.getStateInformation(bytes);
        for (int i = 0; i < (int) state.range(0); ++i)
            if (store.save("Preset " + juce::String(i), bytes).isNotEmpty())
                state.SkipWithError("cannot write the presets");

        presets::PresetBar bar(proc.bank, kAccent);
        for (auto _ : state)
            benchmark::DoNotOptimize(bar.buildMenu().getNumItems());
    }
    home.deleteRecursively();
}
} // namespace

BENCHMARK(PresetMenu)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
