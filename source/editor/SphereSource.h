#pragma once

#include "editor/SpherePicture.h"
#include "processor/ParameterValues.h"
#include "processor/Published.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace sphere
{
// What the sphere sees of the plug-in: the parameters in engine units (the audio thread's own
// snapshot, at the published tempo), the published readings, and the two parameters of each
// panner that a drag places. Reading only, apart from those two.
class Source
{
public:
    Source(juce::AudioProcessorValueTreeState& parameters, const Published& published);

    [[nodiscard]] ob::Params params() const;
    [[nodiscard]] Readings readings() const;

    // A panner's "center" and "front_back".
    struct Placement
    {
        juce::RangedAudioParameter& center;
        juce::RangedAudioParameter& frontBack;
    };
    [[nodiscard]] Placement placement(int panner) const;

private:
    ParameterValues values;
    const Published& published;
    juce::RangedAudioParameter* center[2]{};
    juce::RangedAudioParameter* frontBack[2]{};
};
} // namespace sphere
