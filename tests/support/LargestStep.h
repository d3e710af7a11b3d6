#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace testsupport
{
// The largest step from one sample to the next, over all channels: a click shows as a step larger
// than the signal's own.
inline float largestStep(const juce::AudioBuffer<float>& b)
{
    float worst = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 1; i < b.getNumSamples(); ++i)
            worst = juce::jmax(worst, std::abs(b.getSample(ch, i) - b.getSample(ch, i - 1)));
    return worst;
}
} // namespace testsupport
