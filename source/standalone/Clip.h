#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>

// A sound file made ready to loop through the plug-in in the Standalone app.
namespace standalone
{
// Two channels at the audio device's rate (a mono file fills both), finite and within ±kClipLimit.
struct Clip
{
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    juce::File file;
};

// Longer files are refused: decoded whole, an hour of 96 kHz stereo would take 2.7 GB.
inline constexpr double kMaxClipSeconds = 20.0 * 60.0;
// A float file may hold anything; louder than +18 dBFS is limited here.
inline constexpr float kClipLimit = 8.0f;

// Resamples one loop to another rate as a periodic signal, so that its end runs on into its start
// as it did at the file's rate. The new length is the old one scaled by the ratio, rounded.
// Windowed-sinc, band-limited to the lower of the two rates.
[[nodiscard]] juce::AudioBuffer<float> resampleLoop(const juce::AudioBuffer<float>& in, double fromRate, double toRate);

struct LoadResult
{
    std::unique_ptr<Clip> clip; // null when the file was refused
    juce::String error;         // then why, as a sentence that names the file
};

// Reads a WAV, AIFF, FLAC or Ogg Vorbis file and makes it a clip at `deviceRate`. Slow for long
// files: call it away from the audio thread.
[[nodiscard]] LoadResult loadClip(const juce::File& file, double deviceRate);
} // namespace standalone
