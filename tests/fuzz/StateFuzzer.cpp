// libFuzzer target: setStateInformation with arbitrary bytes. Half the inputs are taken as they
// come; the other half are read as edits to a valid saved state (the corpus holds real states,
// and the mutator's changes to their XML text reach deep into the restore path). After every
// restore the parameters must hold finite values in range, and a save and restore must give
// back exactly what was saved.
#include "presets/PresetTestSupport.h"
#include "processor/GyrelProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
void require(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "failed: %s\n", what);
    std::abort();
}

// Never destroyed: at exit JUCE's own statics may already be gone.
void initialiseJuce()
{
    static auto* juce = new juce::ScopedJuceInitialiser_GUI;
    juce::ignoreUnused(juce);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initialiseJuce();
    // A fresh instance for each input, so every finding reproduces from its input alone; it
    // starts from a preset, so restores that skip a parameter show.
    GyrelProcessor p;
    p.setCurrentProgram(5);

    if (size > 0 && (data[0] & 1) != 0)
    {
        // The rest of the input is XML text, wrapped as the host would hand it back.
        const auto text = juce::String::fromUTF8(reinterpret_cast<const char*>(data + 1), (int) size - 1);
        presettest::restore(p, presettest::wrap(text));
    }
    else
    {
        p.setStateInformation(data, (int) size);
    }

    for (auto* param : p.getParameters())
    {
        const float v = param->getValue();
        require(std::isfinite(v) && v >= 0.0f && v <= 1.0f, "a parameter holds a value outside 0 ... 1");
    }
    const auto q = p.currentParams(120.0);
    require(std::isfinite(q.panner[0].rate) && std::isfinite(q.panner[1].rate) && std::isfinite(q.mix),
            "the snapshot is not finite");
    require(p.getCurrentProgram() >= 0 && p.getCurrentProgram() < p.getNumPrograms(), "the program is not listed");

    juce::MemoryBlock first, second;
    p.getStateInformation(first);
    p.setStateInformation(first.getData(), (int) first.getSize());
    p.getStateInformation(second);
    require(first == second, "a saved state does not come back as it was saved");
    return 0;
}
