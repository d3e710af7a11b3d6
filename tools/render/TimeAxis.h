#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

namespace render
{
// The labelled ticks of a plot's time axis over `seconds`: the finest round step that gives at
// most ten steps, so the labels keep apart from a second to an hour. From a minute on they
// read as minutes and seconds ("2:30").
struct TimeTick
{
    double seconds;
    juce::String label;
};

inline std::vector<TimeTick> timeTicks(double seconds)
{
    static const double steps[]{0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600};
    double step = steps[std::size(steps) - 1];
    for (const double s : steps)
        if (seconds / s <= 10.0 + 1e-9)
        {
            step = s;
            break;
        }
    std::vector<TimeTick> ticks;
    for (int k = 0; k * step <= seconds + 1e-9; ++k)
    {
        const double t = k * step;
        juce::String label;
        if (seconds >= 60.0)
        {
            const int whole = (int) std::lround(t);
            label << whole / 60 << ":" << juce::String(whole % 60).paddedLeft('0', 2);
        }
        else
            label << juce::String(t, step < 1.0 ? 1 : 0) << " s";
        ticks.push_back({t, label});
    }
    return ticks;
}
} // namespace render
