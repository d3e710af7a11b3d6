/*
 * Gives the stress tests their noise input and gathers, under one namespace, helpers borrowed from
 * the processor and preset tests.
 */
#pragma once

#include "presets/PresetTestSupport.h"
#include "processor/GyrelProcessor.h"
#include "processor/ProcessorTestSupport.h"

#include <cmath>
#include <vector>

namespace stress
{
inline void fillNoise(juce::AudioBuffer<float>& io, juce::Random& random, float level)
{
    // nextFloat lies in [0, 1), so samples run from -level up to level.
    for (int ch = 0; ch < io.getNumChannels(); ++ch)
        for (int i = 0; i < io.getNumSamples(); ++i)
            io.setSample(ch, i, level * (2.0f * random.nextFloat() - 1.0f));
}

using proctest::allFinite;

// State and value helpers shared with the preset tests.
using presettest::allValues;
using presettest::restore;
using presettest::saved;
} // namespace stress
