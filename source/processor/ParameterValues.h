#pragma once

#include "engine/Params.h"
#include "processor/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The raw parameter values, resolved once from the table (the parameter set never changes),
// and the snapshot that turns them into one block's engine parameters. Reading only, so the
// audio thread and a view may each hold one.
class ParameterValues
{
public:
    explicit ParameterValues(juce::AudioProcessorValueTreeState& apvts);

    using Handle = std::atomic<float>*;
    struct Panner
    {
        std::array<Handle, params::kPannerParams> values{};
        Handle operator[](params::PannerParam key) const noexcept { return values[(size_t) key]; }
    };
    Handle operator[](params::GlobalParam key) const noexcept { return global[(size_t) key]; }

    // Every parameter the engine needs for one block, in engine units; Sync's rate at this tempo.
    [[nodiscard]] ob::Params snapshot(double bpm) const;

private:
    Panner panner[2];
    std::array<Handle, params::kGlobalParams> global{};
};
