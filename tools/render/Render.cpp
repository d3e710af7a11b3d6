// Renders a test signal through the plug-in's processor, called directly.
//
//   gyrel_render OUT [--seconds S] [--rate R] [--block B] [--mono] [--preset N] [id=value ...]
//
// OUT ending in ".wav" writes a 24-bit stereo demo file. Anything else writes two raw float
// files for comparisons: OUT.in (the input, interleaved) and OUT.out (the output, interleaved
// stereo). Parameter values are in the parameter's own units ("p1_width=45"), or normalised
// with an "@" in front ("p1_width=@0.45"). They are applied after prepareToPlay, as a host's
// automation would arrive.
#include "processor/GyrelProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

namespace
{
// A small groove: a kick and a hi-hat pattern over a sustained chord, so both the motion and
// the hit detection have something to follow.
juce::AudioBuffer<float> demoSignal(int channels, int samples, double rate)
{
    juce::AudioBuffer<float> b(channels, samples);
    b.clear();
    const double beat = rate * 0.5; // 120 bpm
    juce::Random noise(1234);
    for (int i = 0; i < samples; ++i)
    {
        const double t = i / rate;
        const double inBeat = std::fmod((double) i, beat) / rate;
        const double inEighth = std::fmod((double) i, beat * 0.5) / rate;
        const float kick = (float) (0.6 * std::exp(-inBeat * 18.0) * std::sin(2.0 * juce::MathConstants<double>::pi * (50.0 + 90.0 * std::exp(-inBeat * 30.0)) * inBeat));
        const float hat = (float) (0.15 * std::exp(-inEighth * 60.0)) * (noise.nextFloat() * 2.0f - 1.0f);
        float chord = 0.0f;
        for (double f : { 220.0, 277.18, 329.63 })
            chord += (float) (0.06 * std::sin(2.0 * juce::MathConstants<double>::pi * f * t));
        for (int ch = 0; ch < channels; ++ch)
            b.setSample(ch, i, kick + hat + chord * (ch == 0 ? 1.0f : 0.9f));
    }
    return b;
}

bool writeRaw(const juce::File& file, const juce::AudioBuffer<float>& b)
{
    juce::FileOutputStream out(file);
    if (! out.openedOk())
        return false;
    out.setPosition(0);
    out.truncate();
    for (int i = 0; i < b.getNumSamples(); ++i)
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            out.writeFloat(b.getSample(ch, i));
    return true;
}

bool writeWav(const juce::File& file, const juce::AudioBuffer<float>& b, double rate)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (! stream->openedOk())
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), rate, (unsigned) b.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer(b, 0, b.getNumSamples());
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (argc < 2)
    {
        std::cerr << "usage: gyrel_render OUT [--seconds S] [--rate R] [--block B] [--mono] [--preset N] [id=value ...]\n";
        return 2;
    }

    const juce::File outFile = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    double seconds = 8.0, rate = 48000.0;
    int block = 512, preset = -1;
    bool mono = false;
    juce::StringPairArray settings;
    for (int i = 2; i < argc; ++i)
    {
        const juce::String a(argv[i]);
        auto next = [&] { return i + 1 < argc ? juce::String(argv[++i]) : juce::String(); };
        if (a == "--seconds")
            seconds = next().getDoubleValue();
        else if (a == "--rate")
            rate = next().getDoubleValue();
        else if (a == "--block")
            block = next().getIntValue();
        else if (a == "--preset")
            preset = next().getIntValue();
        else if (a == "--mono")
            mono = true;
        else if (a.contains("="))
            settings.set(a.upToFirstOccurrenceOf("=", false, false), a.fromFirstOccurrenceOf("=", false, false));
        else
        {
            std::cerr << "unknown argument: " << a << "\n";
            return 2;
        }
    }
    if (seconds <= 0.0 || rate < 8000.0 || block < 1)
    {
        std::cerr << "bad --seconds, --rate or --block\n";
        return 2;
    }

    GyrelProcessor processor;
    if (mono && ! processor.setChannelLayoutOfBus(true, 0, juce::AudioChannelSet::mono()))
        return 1;
    const int total = (int) (seconds * rate);
    const int inChannels = processor.getTotalNumInputChannels();
    const auto input = demoSignal(inChannels, total, rate);
    juce::AudioBuffer<float> output(2, total);
    juce::AudioBuffer<float> io(2, block);
    juce::MidiBuffer midi;

    processor.prepareToPlay(rate, block);
    if (preset >= 0)
        processor.setCurrentProgram(preset);
    for (const auto& id : settings.getAllKeys())
    {
        auto* p = processor.apvts.getParameter(id);
        if (p == nullptr)
        {
            std::cerr << "no parameter " << id << "\n";
            return 2;
        }
        const auto value = settings[id];
        p->setValueNotifyingHost(value.startsWith("@") ? value.substring(1).getFloatValue()
                                                        : p->convertTo0to1(value.getFloatValue()));
    }

    for (int start = 0; start < total; start += block)
    {
        const int n = std::min(block, total - start);
        io.setSize(2, n, false, false, true);
        io.clear();
        for (int ch = 0; ch < inChannels; ++ch)
            io.copyFrom(ch, 0, input, ch, start, n);
        processor.processBlock(io, midi);
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom(ch, start, io, ch, 0, n);
    }
    processor.releaseResources();

    const bool ok = outFile.hasFileExtension("wav")
                        ? writeWav(outFile, output, rate)
                        : writeRaw(outFile.withFileExtension(outFile.getFileExtension() + ".in"), input)
                              && writeRaw(outFile.withFileExtension(outFile.getFileExtension() + ".out"), output);
    if (! ok)
    {
        std::cerr << "could not write " << outFile.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
