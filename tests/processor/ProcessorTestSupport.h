#pragma once

#include "processor/GyrelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace proctest
{
// Sets a parameter by its plain value, as a host would.
inline void setPlain(GyrelProcessor& p, const juce::String& id, float plain)
{
    ASSERT_TRUE(params::setPlain(p.apvts, id, plain)) << id;
}

inline bool allFinite(const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (!std::isfinite(b.getSample(ch, i)))
                return false;
    return true;
}

// A host transport the test sets directly.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};
} // namespace proctest
