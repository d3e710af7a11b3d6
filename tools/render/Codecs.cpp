// Built with JUCE_USE_FLAC=1 and JUCE_USE_OGGVORBIS=1, against Debian's libFLAC and libvorbis.
#include <juce_audio_formats/juce_audio_formats.h>

#include <juce_audio_formats/codecs/juce_FlacAudioFormat.cpp>
#include <juce_audio_formats/codecs/juce_OggVorbisAudioFormat.cpp>

#include "Codecs.h"

namespace render::codecs
{
std::unique_ptr<juce::AudioFormat> flac() { return std::make_unique<juce::FlacAudioFormat>(); }
std::unique_ptr<juce::AudioFormat> oggVorbis() { return std::make_unique<juce::OggVorbisAudioFormat>(); }

// The total counts samples per channel and can be set directly against a reader's lengthInSamples.
// A result of -1 means that no decoder could be made or the file could not be opened as FLAC.
juce::int64 flacSamplesPresent(const juce::File& file)
{
    using namespace juce::FlacNamespace;
    struct Count
    {
        // Called for each decoded frame. The block size covers one channel, so a stereo frame of
        // 4096 adds 4096, not 8192.
        static FLAC__StreamDecoderWriteStatus frame(const FLAC__StreamDecoder*, const FLAC__Frame* f,
                                                    const FLAC__int32* const*, void* samples)
        {
            *static_cast<juce::int64*>(samples) += f->header.blocksize;
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        }
        // libFLAC refuses to initialise without an error callback, so an empty one is given.
        static void error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}
    };
    juce::int64 samples = 0;
    auto* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return -1;
    const bool opened = FLAC__stream_decoder_init_file(decoder, file.getFullPathName().toRawUTF8(), Count::frame,
                                                       nullptr, Count::error, &samples)
                        == FLAC__STREAM_DECODER_INIT_STATUS_OK;
    if (opened)
        FLAC__stream_decoder_process_until_end_of_stream(decoder); // a frame cut off is not counted
    // Deleting also finishes the decoder, which closes the file, and it is needed when opening
    // failed too.
    FLAC__stream_decoder_delete(decoder);
    return opened ? samples : -1;
}
} // namespace render::codecs
