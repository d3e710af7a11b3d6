#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// FLAC and Ogg Vorbis, JUCE's own readers and writers. The plug-in's JUCE is built without codecs,
// so Codecs.cpp compiles these two alone with them switched on (see cmake/Tools.cmake).
namespace render::codecs
{
std::unique_ptr<juce::AudioFormat> flac();
std::unique_ptr<juce::AudioFormat> oggVorbis();

// The samples in the complete frames of a FLAC file, decoded to its end, which a file cut short has
// fewer of than its header gives; -1 when it cannot be decoded. (Ogg Vorbis needs no such count:
// its reader takes the length from the last page there is.)
juce::int64 flacSamplesPresent(const juce::File& file);
} // namespace render::codecs
