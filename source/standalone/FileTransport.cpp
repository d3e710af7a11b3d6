/*
 * Plays a clip from memory block by block and answers play-head queries about the block just
 * rendered. Clips cross between the threads through two atomic slots: setClip() fills incoming,
 * render() moves that into current and puts the old clip into outgoing, and releaseRetired()
 * empties outgoing. render() also records the run's start, state and tempo before it moves on, and
 * getPosition() turns these into seconds and beats, so it describes the last render() and not the
 * next.
 */
#include "FileTransport.h"

#include <cmath>

namespace standalone
{
FileTransport::~FileTransport()
{
    delete current;
    delete incoming.exchange(nullptr);
    delete outgoing.exchange(nullptr);
}

void FileTransport::setClip(std::unique_ptr<Clip> clip)
{
    releaseRetired();
    if (clip == nullptr)
        clip = std::make_unique<Clip>(); // an empty clip replaces the playing one
    // One the audio thread has not taken yet was never played: it goes at once.
    delete incoming.exchange(clip.release());
}

void FileTransport::releaseRetired() { delete outgoing.exchange(nullptr); }

void FileTransport::setBpm(double bpm) noexcept
{
    if (std::isfinite(bpm))
        tempo.store(juce::jlimit(kMinBpm, kMaxBpm, bpm));
}

void FileTransport::prepare(double sampleRate) noexcept
{
    rate = sampleRate > 0.0 && std::isfinite(sampleRate) ? sampleRate : 0.0;
    position = runStart = 0;
}

const Clip* FileTransport::playable() const noexcept
{
    // A clip made for another rate would play at the wrong speed, so it counts as none. The length
    // check turns away the empty clip that setClip() puts in for null: its rate of 0 would match a
    // transport without a valid rate.
    return current != nullptr && current->rate == rate && current->audio.getNumSamples() > 0 ? current : nullptr;
}

int FileTransport::render(float* left, float* right, int n) noexcept
{
    // A new clip comes in only once the old one has been handed back, so that the message thread
    // always frees one that no render uses.
    if (outgoing.load() == nullptr)
        if (auto* next = incoming.exchange(nullptr))
        {
            outgoing.store(current);
            current = next;
            position = 0;
        }
    if (rewindAsked.exchange(false))
        position = 0;

    runStart = position;
    runPlaying = playing.load() && rate > 0.0;
    runBpm = tempo.load();
    const Clip* clip = playable();
    if (!runPlaying || clip == nullptr)
    {
        juce::FloatVectorOperations::clear(left, n);
        juce::FloatVectorOperations::clear(right, n);
        if (runPlaying)
            position += n; // no file: time still passes for Sync
        return n;
    }

    const auto length = (juce::int64) clip->audio.getNumSamples();
    if (position >= length)
        position = 0;
    // With 1000 samples, position 900 and n 256, this run writes and returns 100; the caller asks
    // again for the other 156, which then start at 0.
    const int count = (int) juce::jmin((juce::int64) n, length - position);
    juce::FloatVectorOperations::copy(left, clip->audio.getReadPointer(0, (int) position), count);
    juce::FloatVectorOperations::copy(right, clip->audio.getReadPointer(1, (int) position), count);
    position += count;
    if (position == length)
    {
        position = 0;
        if (!looping.load())
            playing.store(false);
    }
    return count;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> FileTransport::getPosition() const
{
    PositionInfo info;
    info.setBpm(runBpm);
    info.setTimeSignature(TimeSignature{4, 4});
    info.setIsPlaying(runPlaying);
    if (rate <= 0.0)
        return info;
    // At 48000 Hz and 120 BPM, runStart 240000 is 5 s, or beat 10, in the bar that began at beat
    // 8.
    const double seconds = (double) runStart / rate;
    const double beat = seconds * runBpm / 60.0;
    info.setTimeInSamples(runStart);
    info.setTimeInSeconds(seconds);
    info.setPpqPosition(beat);
    info.setPpqPositionOfLastBarStart(std::floor(beat / 4.0) * 4.0);
    if (const Clip* clip = playable())
    {
        info.setIsLooping(looping.load());
        info.setLoopPoints(LoopPoints{0.0, (double) clip->audio.getNumSamples() / rate * runBpm / 60.0});
    }
    return info;
}
} // namespace standalone
