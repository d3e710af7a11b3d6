#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// FLAC and Ogg Vorbis, JUCE's own readers and writers. The plug-in's JUCE is built without codecs,
// so Codecs.cpp compiles these two alone with them switched on (see cmake/Tools.cmake).
namespace render::codecs
{
std::unique_ptr<juce::AudioFormat> flac();
std::unique_ptr<juce::AudioFormat> oggVorbis();
} // namespace render::codecs
