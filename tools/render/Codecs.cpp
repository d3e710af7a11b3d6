// Built with JUCE_USE_FLAC=1 and JUCE_USE_OGGVORBIS=1, against Debian's libFLAC and libvorbis.
#include <juce_audio_formats/juce_audio_formats.h>

#include <juce_audio_formats/codecs/juce_FlacAudioFormat.cpp>
#include <juce_audio_formats/codecs/juce_OggVorbisAudioFormat.cpp>

#include "Codecs.h"

namespace render::codecs
{
std::unique_ptr<juce::AudioFormat> flac() { return std::make_unique<juce::FlacAudioFormat>(); }
std::unique_ptr<juce::AudioFormat> oggVorbis() { return std::make_unique<juce::OggVorbisAudioFormat>(); }
} // namespace render::codecs
