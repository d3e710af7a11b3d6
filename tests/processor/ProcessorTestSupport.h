#pragma once

#include "processor/GyrelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace proctest
{
// Sets a parameter by its plain value, as a host would.
inline void setPlain(GyrelProcessor& p, const juce::String& id, float plain)
{
    auto* rp = p.apvts.getParameter(id);
    ASSERT_NE(rp, nullptr) << id;
    rp->setValueNotifyingHost(rp->convertTo0to1(plain));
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
