/*
 * Gathers the plug-in's state for the view on request, with the placement parameters looked up
 * once and kept as pointers.
 */
#include "editor/SphereSource.h"

namespace sphere
{
Source::Source(juce::AudioProcessorValueTreeState& parameters, const Published& fromProcessor)
    : values(parameters)
    , published(fromProcessor)
{
    // getParameter gives null for an unknown ID, and placement dereferences these pointers without
    // a test, so both IDs must exist.
    for (int i = 0; i < 2; ++i)
    {
        center[i] = parameters.getParameter(params::id(i, params::PannerParam::center));
        frontBack[i] = parameters.getParameter(params::id(i, params::PannerParam::frontBack));
        jassert(center[i] != nullptr && frontBack[i] != nullptr);
    }
}

ob::Params Source::params() const { return values.snapshot((double) published.hostBpm.load()); }

Readings Source::readings() const
{
    Readings r;
    for (int i = 0; i < 2; ++i)
        r.position[i] = {published.posX[i].load(), published.posY[i].load()};
    r.dynReductionDb = published.dynReductionDb.load();
    return r;
}

Source::Placement Source::placement(int panner) const
{
    // Any number but 1 means the first panner, which keeps the index in range.
    const int i = panner == 1 ? 1 : 0;
    return {*center[i], *frontBack[i]};
}
} // namespace sphere
