#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Opening the renderer's input by what the file holds, whatever its name says.
namespace render
{
// The formats the renderer reads, as its messages name them.
inline const char* const kReadableFormats = "WAV, AIFF, AIFF-C, FLAC and Ogg Vorbis";

struct Input
{
    std::unique_ptr<juce::AudioFormatReader> reader; // null when the file is refused
    juce::String error;   // why it is refused, to follow the file's name: "is an MP3 file; ..."
    juce::String warning; // where the file differs from what its header says
};

// WAV (also RF64) and AIFF/AIFF-C are read here: integer, 32- and 64-bit float, µ-law and A-law
// samples. Their length is what the file holds: a size the header leaves unknown (0 or
// 0xFFFFFFFF, as streamed files write it) or gives larger than the file is taken from the bytes
// present, the latter with a warning. FLAC and Ogg Vorbis go to JUCE's readers.
Input openInput(const juce::File& file);
} // namespace render
