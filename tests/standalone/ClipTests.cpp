#include "standalone/Clip.h"

#include "render/Codecs.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using standalone::loadClip;
using standalone::resampleLoop;

constexpr double kTwoPi = juce::MathConstants<double>::twoPi;

// One second of a sine with a whole number of periods, so that it loops without a seam.
juce::AudioBuffer<float> sineLoop(double rate, double hz, int channels = 1, float level = 0.5f)
{
    juce::AudioBuffer<float> b(channels, (int) rate);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample(ch, i, level * (float) std::sin(kTwoPi * hz * i / rate));
    return b;
}

// The largest difference from the ideal sine, in dB of the sine's level.
double errorDb(const juce::AudioBuffer<float>& b, int ch, double rate, double hz, float level = 0.5f)
{
    double worst = 0.0;
    for (int i = 0; i < b.getNumSamples(); ++i)
        worst = std::max(worst, std::abs(b.getSample(ch, i) - level * std::sin(kTwoPi * hz * i / rate)));
    return 20.0 * std::log10(std::max(worst, 1e-12) / level);
}

struct TempFolder
{
    juce::TemporaryFile folder;
    TempFolder() { folder.getFile().createDirectory(); }
    ~TempFolder() { folder.getFile().deleteRecursively(); }
    juce::File operator/(const char* name) const { return folder.getFile().getChildFile(name); }
};

void write(juce::AudioFormat& format, const juce::File& file, const juce::AudioBuffer<float>& audio, double rate,
           int bits)
{
    auto stream = file.createOutputStream();
    ASSERT_NE(stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), rate, (unsigned) audio.getNumChannels(), bits, {},
                               juce::jmax(0, format.getQualityOptions().size() - 1))); // Ogg's best
    ASSERT_NE(writer, nullptr) << file.getFileName();
    stream.release(); // the writer owns it now
    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()));
}
} // namespace

// Sines across the band at the rates files and devices use. The error includes the seam: the loop
// is resampled as a periodic signal, so its first and last samples are as right as the middle.
TEST(ClipResampling, MatchesTheIdealSineAtTheDeviceRate)
{
    struct Case
    {
        double from, to, hz, maxErrorDb;
    };
    for (const auto& c : {Case{44100.0, 48000.0, 1000.0, -90.0}, Case{48000.0, 44100.0, 1000.0, -90.0},
                          Case{96000.0, 48000.0, 1000.0, -90.0}, Case{22050.0, 48000.0, 440.0, -90.0},
                          Case{44100.0, 48000.0, 15000.0, -70.0}, Case{48000.0, 96000.0, 16000.0, -70.0}})
    {
        SCOPED_TRACE(juce::String(c.from) + " -> " + juce::String(c.to) + " Hz, " + juce::String(c.hz) + " Hz sine");
        const auto out = resampleLoop(sineLoop(c.from, c.hz), c.from, c.to);
        ASSERT_EQ(out.getNumSamples(), (int) c.to);
        EXPECT_LT(errorDb(out, 0, c.to, c.hz), c.maxErrorDb);
    }
}

TEST(ClipResampling, RemovesWhatTheLowerRateCannotHold)
{
    // 30 kHz at 96 kHz has no place at 48 kHz; left in, it would fold down to 18 kHz.
    const auto out = resampleLoop(sineLoop(96000.0, 30000.0), 96000.0, 48000.0);
    EXPECT_LT(20.0 * std::log10(out.getMagnitude(0, 0, out.getNumSamples()) / 0.5), -60.0);
}

TEST(ClipResampling, SameRateIsAnExactCopyAndOddLengthsKeepTheirRatio)
{
    const auto loop = sineLoop(44100.0, 1000.0);
    const auto same = resampleLoop(loop, 44100.0, 44100.0);
    for (int i = 0; i < loop.getNumSamples(); ++i)
        ASSERT_EQ(same.getSample(0, i), loop.getSample(0, i));

    juce::AudioBuffer<float> tiny(1, 7); // shorter than the kernel: it wraps around itself
    tiny.clear();
    tiny.setSample(0, 3, 1.0f);
    const auto out = resampleLoop(tiny, 44100.0, 48000.0);
    EXPECT_EQ(out.getNumSamples(), 8);
    EXPECT_TRUE(std::isfinite(out.getMagnitude(0, 0, 8)));
}

// Every format the app opens, mono and stereo: two channels at the device rate, a mono file on both.
TEST(ClipLoading, ReadsEachFormatAtTheDeviceRate)
{
    TempFolder dir;
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    const auto flac = render::codecs::flac();
    const auto ogg = render::codecs::oggVorbis();
    struct Case
    {
        const char* name;
        juce::AudioFormat* format;
        int bits, channels;
        double maxErrorDb; // Ogg Vorbis is lossy
    };
    for (const auto& c :
         {Case{"a.wav", &wav, 24, 1, -90.0}, Case{"b.wav", &wav, 32, 2, -90.0}, Case{"c.aiff", &aiff, 24, 2, -90.0},
          Case{"d.flac", flac.get(), 24, 1, -90.0}, Case{"e.ogg", ogg.get(), 16, 2, -30.0}})
    {
        SCOPED_TRACE(c.name);
        const auto file = dir / c.name;
        write(*c.format, file, sineLoop(44100.0, 1000.0, c.channels), 44100.0, c.bits);
        const auto result = loadClip(file, 48000.0);
        ASSERT_NE(result.clip, nullptr) << result.error;
        const auto& audio = result.clip->audio;
        EXPECT_EQ(result.clip->rate, 48000.0);
        EXPECT_EQ(result.clip->file, file);
        ASSERT_EQ(audio.getNumChannels(), 2);
        EXPECT_EQ(audio.getNumSamples(), 48000);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LT(errorDb(audio, ch, 48000.0, 1000.0), c.maxErrorDb) << "channel " << ch;
    }
}

// A float file may carry anything: the clip holds only finite samples within its limit.
TEST(ClipLoading, PoisonInAFloatFileComesOutFinite)
{
    TempFolder dir;
    auto audio = sineLoop(48000.0, 100.0, 2);
    const float poison[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), 1.0e30f, -3.0e38f};
    for (int i = 0; i < 5; ++i)
        audio.setSample(i % 2, 1000 * (i + 1), poison[i]);
    juce::WavAudioFormat wav;
    write(wav, dir / "poison.wav", audio, 48000.0, 32);

    for (const double rate : {48000.0, 44100.0})
    {
        const auto result = loadClip(dir / "poison.wav", rate);
        ASSERT_NE(result.clip, nullptr) << result.error;
        const auto& b = result.clip->audio;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                ASSERT_TRUE(std::isfinite(b.getSample(ch, i)) && std::abs(b.getSample(ch, i)) <= standalone::kClipLimit)
                    << "rate " << rate << ", channel " << ch << ", sample " << i;
    }
}

// What users drop on the window by mistake: refused with a sentence naming the file.
TEST(ClipLoading, RefusesWhatItCannotPlayWithAMessage)
{
    TempFolder dir;
    (dir / "notes.txt").replaceWithText("not audio at all");
    (dir / "truncated.wav").replaceWithData("RIFF\x24\0\0\0WAVE", 12);
    (dir / "folder.wav").createDirectory();
    juce::WavAudioFormat wav;
    write(wav, dir / "empty.wav", juce::AudioBuffer<float>(2, 0), 48000.0, 16);

    for (const char* name : {"missing.wav", "notes.txt", "truncated.wav", "folder.wav", "empty.wav"})
    {
        SCOPED_TRACE(name);
        const auto result = loadClip(dir / name, 48000.0);
        EXPECT_EQ(result.clip, nullptr);
        EXPECT_TRUE(result.error.startsWith(name)) << result.error;
        EXPECT_GT(result.error.length(), (int) strlen(name) + 3) << result.error;
    }

    write(wav, dir / "fine.wav", sineLoop(48000.0, 100.0), 48000.0, 16);
    EXPECT_EQ(loadClip(dir / "fine.wav", 0.0).clip, nullptr); // no device running: no rate to play at
}
