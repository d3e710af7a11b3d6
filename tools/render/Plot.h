#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace render
{
// A picture of one render: where both panners travelled, seen from above on the sphere's floor,
// and the input and output levels over time. Fed block by block while rendering.
class Plot
{
public:
    // `totalSamples` is the length of the whole render, to pick how densely to sample it;
    // `inputSamples` where the input ends and the tail begins.
    Plot(double sampleRate, juce::int64 totalSamples, juce::int64 inputSamples, bool showPanner1, bool showPanner2);

    // Positions of both panners for `n` samples, the block's input and output, and both panners'
    // hit counts after the block.
    void add(const float* x1, const float* y1, const float* x2, const float* y2, const float* const* in, int inChannels,
             const float* const* out, int n, const int (&hitCounts)[2]);

    [[nodiscard]] juce::Image draw(const juce::String& title, const juce::String& subtitle) const;

private:
    struct Window
    {
        float in = 0.0f, outL = 0.0f, outR = 0.0f; // peaks
    };

    double rate;
    juce::int64 total, inputEnd;
    bool show[2];
    int positionStep, levelStep;
    juce::int64 done = 0;
    std::vector<juce::Point<float>> trail[2];
    std::vector<Window> levels;
    std::vector<juce::int64> hitTimes[2]; // samples at the end of a block with new hits
    int lastHits[2]{-1, -1};
    Window current;
    int inWindow = 0;
};
} // namespace render
