#pragma once

#include "presets/PresetTestSupport.h"
#include "processor/GyrelProcessor.h"

#include <cmath>
#include <vector>

namespace stress
{
inline void fillNoise(juce::AudioBuffer<float>& io, juce::Random& random, float level)
{
    for (int ch = 0; ch < io.getNumChannels(); ++ch)
        for (int i = 0; i < io.getNumSamples(); ++i)
            io.setSample(ch, i, level * (2.0f * random.nextFloat() - 1.0f));
}

inline bool allFinite(const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (!std::isfinite(b.getSample(ch, i)))
                return false;
    return true;
}

// State and value helpers shared with the preset tests.
using presettest::allValues;
using presettest::restore;
using presettest::saved;
} // namespace stress
