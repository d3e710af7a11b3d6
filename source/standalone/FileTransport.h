#pragma once

#include "Clip.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>

namespace standalone
{
// The Standalone app's transport: it loops a clip and, as the processor's play head, tells the
// plug-in what a host's transport would (playing, tempo, 4/4, the position in the loop), so Sync
// follows the file. Without a clip it still runs, a transport for the live input.
//
// The message thread hands clips over with setClip(); the audio thread takes the new one at its
// next render() and hands the old one back, which releaseRetired() frees on the message thread.
// The audio side neither allocates nor locks.
class FileTransport final : public juce::AudioPlayHead
{
public:
    static constexpr double kMinBpm = 20.0, kMaxBpm = 300.0, kDefaultBpm = 120.0;

    FileTransport() = default;
    ~FileTransport() override; // only once no audio thread renders any more
    FileTransport(const FileTransport&) = delete;
    FileTransport& operator=(const FileTransport&) = delete;

    // Message thread.
    void setClip(std::unique_ptr<Clip> clip); // plays from its start at the next block; null empties
    void releaseRetired();
    void setPlaying(bool shouldPlay) noexcept { playing.store(shouldPlay); }
    [[nodiscard]] bool isPlaying() const noexcept { return playing.load(); }
    void setLooping(bool shouldLoop) noexcept { looping.store(shouldLoop); }
    [[nodiscard]] bool isLooping() const noexcept { return looping.load(); }
    void setBpm(double bpm) noexcept; // limited to kMinBpm .. kMaxBpm; not a number changes nothing
    [[nodiscard]] double getBpm() const noexcept { return tempo.load(); }
    void rewind() noexcept { rewindAsked.store(true); }

    // Audio thread. prepare() before the first render() and whenever the device's rate changes.
    void prepare(double sampleRate) noexcept;
    // Writes up to n samples of the clip into left and right and returns how many it wrote: fewer
    // than n when the loop ends within them, so that each pass of the loop reaches the processor as
    // blocks of its own and the song position jumps back exactly at the loop's start, as a host's
    // does. Stopped, or with no clip at this rate, it writes silence.
    [[nodiscard]] int render(float* left, float* right, int n) noexcept;
    // The position of the samples the last render() wrote.
    juce::Optional<PositionInfo> getPosition() const override;

private:
    [[nodiscard]] const Clip* playable() const noexcept;

    std::atomic<bool> playing{false}, looping{true}, rewindAsked{false};
    std::atomic<double> tempo{kDefaultBpm};
    std::atomic<Clip*> incoming{nullptr}, outgoing{nullptr};

    // Audio thread only.
    Clip* current = nullptr;
    double rate = 0.0;
    juce::int64 position = 0;
    juce::int64 runStart = 0;
    bool runPlaying = false;
    double runBpm = kDefaultBpm;
};
} // namespace standalone
