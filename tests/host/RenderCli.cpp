#include "host/RenderCli.h"

#include "render/DemoSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace cli
{
Result run(const juce::StringArray& args)
{
    juce::StringArray all{GYREL_RENDER_PATH};
    all.addArray(args);
    juce::ChildProcess process;
    if (!process.start(all))
        return {};
    Result r;
    r.output = process.readAllProcessOutput();
    // The output closes a moment before the process is gone; asking for the status earlier reads 0.
    process.waitForProcessToFinish(60000);
    r.status = (int) process.getExitCode();
    return r;
}

void writeWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    const bool isAiff = file.hasFileExtension("aif;aiff");
    juce::AudioFormat& format = isAiff ? (juce::AudioFormat&) aiff : wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), rate, (unsigned) audio.getNumChannels(), isAiff ? 24 : 32, {}, 0));
    if (writer == nullptr)
        return;
    stream.release();
    writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> readWav(const juce::File& file, double* rate, int* bits)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> b((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read(&b, 0, b.getNumSamples(), 0, true, true);
    if (rate != nullptr)
        *rate = reader->sampleRate;
    if (bits != nullptr)
        *bits = (int) reader->bitsPerSample;
    return b;
}

juce::AudioBuffer<float> demo(int channels, int samples, double rate)
{
    juce::AudioBuffer<float> b(channels, samples);
    DemoSignal(rate).fill(b, samples);
    return b;
}

Folder::Folder()
    : dir(juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("gyrel-render-test", ""))
{
    dir.createDirectory();
}

Folder::~Folder() { dir.deleteRecursively(); }
} // namespace cli
