#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// A short groove at 120 bpm: a kick and a hi-hat pattern over a sustained chord, so both the
// motion and the hit detection have something to follow. It peaks near -7 dBFS, leaving room
// for presets that add level. Generated block by block, its noise from a fixed seed, so every
// run gives the same samples.
class DemoSignal
{
public:
    explicit DemoSignal(double sampleRate)
        : rate(sampleRate)
    {
    }

    // Writes the next `n` samples into every channel of `b` from sample 0 (the right channel of a
    // stereo buffer carries the chord a little quieter, so the two sides differ).
    void fill(juce::AudioBuffer<float>& b, int n)
    {
        constexpr double twoPi = juce::MathConstants<double>::twoPi;
        const double beat = rate * 0.5;
        for (int i = 0; i < n; ++i, ++position)
        {
            const double t = (double) position / rate;
            const double inBeat = std::fmod((double) position, beat) / rate;
            const double inEighth = std::fmod((double) position, beat * 0.5) / rate;
            const float kick = (float) (0.6 * std::exp(-inBeat * 18.0)
                                        * std::sin(twoPi * (50.0 + 90.0 * std::exp(-inBeat * 30.0)) * inBeat));
            const float hat = (float) (0.15 * std::exp(-inEighth * 60.0)) * (noise.nextFloat() * 2.0f - 1.0f);
            float chord = 0.0f;
            for (double f : {220.0, 277.18, 329.63})
                chord += (float) (0.06 * std::sin(twoPi * f * t));
            for (int ch = 0; ch < b.getNumChannels(); ++ch)
                b.setSample(ch, i, 0.5f * (kick + hat + chord * (ch == 0 ? 1.0f : 0.9f)));
        }
    }

private:
    double rate;
    juce::int64 position = 0;
    juce::Random noise{1234};
};
