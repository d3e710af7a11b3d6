// libFuzzer target: block processing driven by the fuzz data. The data chooses the sample rate,
// the announced block size, mono or stereo, then a sequence of steps: parameter changes (any
// normalised value), host tempo and song position (NaN and infinities included), and blocks of
// any length up to twice the announced one with input samples that may be NaN, infinite,
// subnormal or loud. Every output sample must be finite, whatever came in.
#include "processor/GyrelProcessor.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace
{
class FuzzPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};

double hostNumber(FuzzedDataProvider& fuzz)
{
    constexpr double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   0.0,
                                   -1.0,
                                   1.0e300,
                                   120.0};
    if (fuzz.ConsumeBool())
        return specials[fuzz.ConsumeIntegralInRange<size_t>(0, std::size(specials) - 1)];
    return fuzz.ConsumeFloatingPointInRange<double>(-1.0e6, 1.0e6);
}

float inputSample(FuzzedDataProvider& fuzz)
{
    constexpr float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::denorm_min(),
                                  1.0e-39f,
                                  0.0f,
                                  1.0f,
                                  -1.0f,
                                  64.0f};
    const auto kind = fuzz.ConsumeIntegral<uint8_t>();
    if (kind < 16)
        return specials[kind % std::size(specials)];
    // Everything from silence to +24 dB above full scale.
    return static_cast<float>(fuzz.ConsumeIntegral<int16_t>()) * (16.0f / 32768.0f);
}

// One instance for the whole run, never destroyed: at exit JUCE's own statics may already be gone.
GyrelProcessor& processor()
{
    static auto* juce = new juce::ScopedJuceInitialiser_GUI;
    static auto* p = new GyrelProcessor;
    juce::ignoreUnused(juce);
    return *p;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider fuzz(data, size);
    auto& p = processor();
    constexpr double rates[] = {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0};
    const double rate = fuzz.ConsumeBool() ? rates[fuzz.ConsumeIntegralInRange<size_t>(0, std::size(rates) - 1)]
                                           : fuzz.ConsumeFloatingPointInRange<double>(8000.0, 384000.0);
    const int announced = fuzz.ConsumeIntegralInRange<int>(1, 4096);
    const int numIn = fuzz.ConsumeBool() ? 1 : 2;

    // A fresh start for every input: defaults, then the layout and prepare a host would give.
    p.setCurrentProgram(0);
    for (auto* param : p.getParameters())
        param->setValueNotifyingHost(param->getDefaultValue());
    FuzzPlayHead head;
    p.setPlayHead(&head);
    p.setPlayConfigDetails(numIn, 2, rate, announced);
    p.prepareToPlay(rate, announced);

    juce::AudioBuffer<float> io(2, 2 * announced);
    juce::MidiBuffer midi;
    const auto& params = p.getParameters();
    for (int steps = 0; steps < 64 && fuzz.remaining_bytes() > 0; ++steps)
    {
        switch (fuzz.ConsumeIntegralInRange<int>(0, 3))
        {
            case 0:
            {
                auto* param = params[fuzz.ConsumeIntegralInRange<int>(0, params.size() - 1)];
                param->setValueNotifyingHost(fuzz.ConsumeProbability<float>());
                break;
            }
            case 1:
                head.info.setBpm(hostNumber(fuzz));
                head.info.setPpqPosition(hostNumber(fuzz));
                head.info.setIsPlaying(fuzz.ConsumeBool());
                break;
            case 2:
                p.setCurrentProgram(fuzz.ConsumeIntegralInRange<int>(-1, 24));
                break;
            default:
            {
                const int n = fuzz.ConsumeIntegralInRange<int>(0, 2 * announced);
                juce::AudioBuffer<float> view(io.getArrayOfWritePointers(), 2, n);
                // A short run of fuzz samples, repeated over the block, so long blocks stay cheap.
                float pattern[16];
                const int patternLength = fuzz.ConsumeIntegralInRange<int>(1, 16);
                for (int i = 0; i < patternLength; ++i)
                    pattern[i] = inputSample(fuzz);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        view.setSample(ch, i, pattern[(i + 5 * ch) % patternLength]);
                p.processBlock(view, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        if (!std::isfinite(view.getSample(ch, i)))
                        {
                            std::fprintf(stderr,
                                         "non-finite output: step %d, channel %d, sample %d of %d, rate %g, "
                                         "announced %d, inputs %d\n",
                                         steps, ch, i, n, rate, announced, numIn);
                            for (auto* param : params)
                                std::fprintf(stderr, "  %s = %g\n", param->getName(64).toRawUTF8(),
                                             dynamic_cast<juce::RangedAudioParameter*>(param)->convertFrom0to1(
                                                 param->getValue()));
                            std::fprintf(stderr, "  tempo %g, position %g, playing %d\n",
                                         head.info.getBpm().orFallback(-1.0),
                                         head.info.getPpqPosition().orFallback(-1.0), (int) head.info.getIsPlaying());
                            std::abort();
                        }
                if (!std::isfinite(p.outputDb.load()) || !std::isfinite(p.inputDb.load())
                    || !std::isfinite(p.hostBpm.load()) || !std::isfinite(p.posX[0].load()))
                {
                    std::fprintf(stderr, "non-finite published value: output %g dB, input %g dB, tempo %g, x %g\n",
                                 p.outputDb.load(), p.inputDb.load(), p.hostBpm.load(), p.posX[0].load());
                    std::abort();
                }
                break;
            }
        }
    }
    p.setPlayHead(nullptr);
    return 0;
}
