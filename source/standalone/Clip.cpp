#include "Clip.h"

#include "render/InputFile.h"

#include <cmath>
#include <vector>

namespace standalone
{
namespace
{
// The resampling kernel: a Kaiser-windowed sinc with kZeros zero crossings each side, tabulated
// per zero crossing and read with linear interpolation.
constexpr int kZeros = 16;
constexpr int kSteps = 512; // table points per zero crossing
constexpr double kBeta = 9.0;
constexpr double kBandwidth = 0.95; // of the lower Nyquist frequency: the window's transition band sits below it

const std::vector<float>& kernelTable()
{
    static const std::vector<float> table = []
    {
        std::vector<float> t((size_t) (kZeros * kSteps + 2), 0.0f);
        const double norm = std::cyl_bessel_i(0.0, kBeta);
        for (int i = 0; i <= kZeros * kSteps; ++i)
        {
            const double u = (double) i / kSteps;
            const double x = juce::MathConstants<double>::pi * u;
            const double sinc = i == 0 ? 1.0 : std::sin(x) / x;
            const double r = u / kZeros;
            t[(size_t) i] = (float) (sinc * std::cyl_bessel_i(0.0, kBeta * std::sqrt(1.0 - r * r)) / norm);
        }
        return t;
    }();
    return table;
}

// u in zero crossings, >= 0; t is kernelTable(), fetched once by the caller.
float kernel(const std::vector<float>& t, double u)
{
    const double pos = u * kSteps;
    const auto i = (size_t) pos;
    if (i >= (size_t) (kZeros * kSteps))
        return 0.0f;
    const auto frac = (float) (pos - (double) i);
    return t[i] + (t[i + 1] - t[i]) * frac;
}

void tame(juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
    {
        auto* s = b.getWritePointer(ch);
        for (int i = 0; i < b.getNumSamples(); ++i)
            s[i] = std::isfinite(s[i]) ? juce::jlimit(-kClipLimit, kClipLimit, s[i]) : 0.0f;
    }
}
} // namespace

juce::AudioBuffer<float> resampleLoop(const juce::AudioBuffer<float>& in, double fromRate, double toRate)
{
    const int channels = in.getNumChannels();
    const int n = in.getNumSamples();
    if (n == 0 || fromRate == toRate)
        return in;

    const int m = juce::jmax(1, (int) std::llround((double) n * toRate / fromRate));
    const double step = (double) n / m; // input samples per output sample, exact for the loop
    const double cutoff = juce::jmin(1.0, 1.0 / step) * kBandwidth; // of the input's Nyquist
    const double reach = kZeros / cutoff;                           // kernel half-width in input samples

    juce::AudioBuffer<float> out(channels, m);
    std::vector<float> weights((size_t) (2.0 * reach) + 3);
    const auto& table = kernelTable();
    for (int j = 0; j < m; ++j)
    {
        const double centre = j * step;
        const auto first = (juce::int64) std::ceil(centre - reach);
        const auto last = (juce::int64) std::floor(centre + reach);
        const int count = (int) (last - first + 1);
        double sum = 0.0;
        for (int k = 0; k < count; ++k)
        {
            const float w = kernel(table, std::abs((double) (first + k) - centre) * cutoff);
            weights[(size_t) k] = w;
            sum += w;
        }
        const auto gain = (float) (1.0 / sum); // the taps of every phase add up to exactly 1
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* src = in.getReadPointer(ch);
            float acc = 0.0f;
            auto index = (int) (((first % n) + n) % n);
            for (int k = 0; k < count; ++k)
            {
                acc += weights[(size_t) k] * src[index];
                if (++index == n)
                    index = 0;
            }
            out.setSample(ch, j, acc * gain);
        }
    }
    return out;
}

LoadResult loadClip(const juce::File& file, double deviceRate)
{
    const auto refuse = [&](const juce::String& why) { return LoadResult{nullptr, file.getFileName() + " " + why}; };
    if (!file.existsAsFile())
        return refuse(file.isDirectory() ? "is a folder" : "is missing");
    auto input = render::openInput(file);
    if (input.reader == nullptr)
        return refuse(input.error);
    auto& reader = *input.reader;
    const double rate = reader.sampleRate;
    if (!(rate >= 8000.0 && rate <= 768000.0))
        return refuse("has a sample rate of " + juce::String(rate) + " Hz; 8000 .. 768000 Hz only");
    if (reader.numChannels < 1)
        return refuse("holds no channels");
    if (reader.lengthInSamples <= 0)
        return refuse("holds no audio");
    if ((double) reader.lengthInSamples > kMaxClipSeconds * rate)
        return refuse("is longer than " + juce::String(kMaxClipSeconds / 60.0) + " minutes");
    if (!(deviceRate > 0.0))
        return refuse("cannot play: the audio device is not running");

    // The first two channels; a mono file plays on both sides, as the plug-in copies a mono input.
    const int frames = (int) reader.lengthInSamples;
    juce::AudioBuffer<float> audio(2, frames);
    const bool stereo = reader.numChannels >= 2;
    if (!reader.read(&audio, 0, frames, 0, true, stereo))
        return refuse("could not be read");
    if (!stereo)
        audio.copyFrom(1, 0, audio, 0, 0, frames);
    tame(audio); // before resampling, so that no NaN spreads

    auto clip = std::make_unique<Clip>();
    clip->audio = resampleLoop(audio, rate, deviceRate);
    tame(clip->audio); // the kernel may ring a little past the limit
    clip->rate = deviceRate;
    clip->file = file;
    return {std::move(clip), {}};
}
} // namespace standalone
