#pragma once

#include "processor/GyrelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace proctest
{
// Sets a parameter by its plain value, as a host would.
inline void setPlain(GyrelProcessor& p, const juce::String& id, float plain)
{
    ASSERT_TRUE(params::setPlain(p.apvts, id, plain)) << id;
}

// Prepares the processor and plays it a sine in `blocks` blocks; `afterBlock` sees each output
// block. Returns the last one.
inline juce::AudioBuffer<float>
playSine(GyrelProcessor& p, int blocks, int blockSize, float step,
         const std::function<void(const juce::AudioBuffer<float>&, int)>& afterBlock = {})
{
    p.prepareToPlay(48000.0, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < blocks; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample(ch, i, 0.5f * std::sin(step * (float) (block * blockSize + i)));
        p.processBlock(buffer, midi);
        if (afterBlock)
            afterBlock(buffer, block);
    }
    return buffer;
}

inline bool allFinite(const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (!std::isfinite(b.getSample(ch, i)))
                return false;
    return true;
}

// A host transport the test sets directly; without `present`, it reports no position at all, as
// JUCE's LV2 wrapper does for a block that came without one.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        return present ? juce::Optional<PositionInfo>(info) : juce::nullopt;
    }
    PositionInfo info;
    bool present = true;
};
} // namespace proctest
