#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class GyrelProcessor;

// placeholder until the real view lands
class SphereView : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit SphereView(GyrelProcessor& processor);
    ~SphereView() override;

    void tick(int panner, float x, float p, int hits);

    std::function<int()> selectedPanner;

private:
    GyrelProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SphereView)
};
