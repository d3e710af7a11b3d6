#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// A host transport for offline renders: a fixed tempo and, while playing, a song position that
// starts at `startBeat` and advances with every processed block. Stopped, it still reports the
// tempo, as a host's transport does.
class Transport : public juce::AudioPlayHead
{
public:
    Transport(double sampleRate, double bpm, bool playing, double startBeat)
        : rate(sampleRate)
        , tempo(bpm)
        , isPlaying(playing)
        , start(startBeat)
    {
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(tempo);
        info.setTimeSignature(TimeSignature{});
        info.setIsPlaying(isPlaying);
        const double beat = start + (isPlaying ? (double) samples / rate * tempo / 60.0 : 0.0);
        info.setPpqPosition(beat);
        info.setPpqPositionOfLastBarStart(std::floor(beat / 4.0) * 4.0);
        info.setTimeInSeconds(beat * 60.0 / tempo);
        info.setTimeInSamples((juce::int64) std::llround(beat * 60.0 / tempo * rate));
        return info;
    }

    // Called after each block with its length.
    void advance(int n) noexcept { samples += n; }

private:
    double rate, tempo;
    bool isPlaying;
    double start;
    juce::int64 samples = 0;
};
