#include "engine/Spatializer.h"

#include "engine/Dsp.h"

#include <algorithm>
#include <cmath>

namespace ob
{
namespace
{
// Catmull-Rom read at a fractional delay behind the write position.
inline float readDelay(const float* buf, int mask, int writePos, float delay) noexcept
{
    const float pos = static_cast<float>(writePos) - delay;
    const float fl = std::floor(pos);
    const int i0 = static_cast<int>(fl);
    const float t = pos - fl;
    const float sm1 = buf[(i0 - 1) & mask];
    const float s0 = buf[i0 & mask];
    const float s1 = buf[(i0 + 1) & mask];
    const float s2 = buf[(i0 + 2) & mask];
    const float c1 = 0.5f * (s1 - sm1);
    const float c2 = sm1 - 2.5f * s0 + 2.0f * s1 - 0.5f * s2;
    const float c3 = 0.5f * (s2 - sm1) + 1.5f * (s0 - s1);
    return ((c3 * t + c2) * t + c1) * t + s0;
}
} // namespace

Spatializer::Spatializer() noexcept { setCoefficients(); }

void Spatializer::setCoefficients() noexcept
{
    shadeCoef = static_cast<float>(std::exp(-11309.733552923255 / sampleRate)); // 1800 Hz
    predelayCoef = modDelayCoef = onePoleCoef(0.06, sampleRate);
    distanceCoef = onePoleCoef(0.04, sampleRate);
}

void Spatializer::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    // Room for the longest legal delay (100 + 20 + 12 + 0.66 + 10.9 ms) with margin.
    const int needed = static_cast<int>(0.24 * sampleRate) + 8;
    int size = 1;
    while (size < needed)
        size <<= 1;
    lineSize = size;
    lineMask = size - 1;
    for (auto& line : delayLine)
        line.assign(static_cast<size_t>(size), 0.0f);
    writePos = 0;
    setCoefficients();
    shade[0] = shade[1] = 0.0f;
    predelaySmoothed = modDelaySmoothed = distanceSmoothed = 0.0f;
    primed = false;
}

void Spatializer::process(const float* const* in, int numChannels, int n, const float* xs,
                          const float* ys, const PannerParams& p, float* outL, float* outR) noexcept
{
    if (!primed)
    {
        predelaySmoothed = p.predelay;
        modDelaySmoothed = p.mod_delay;
        distanceSmoothed = p.distance;
        primed = true;
    }
    if (n <= 0 || lineSize == 0)
        return;

    const bool stereo = numChannels >= 2;
    const bool silent = numChannels < 1;
    const auto spms = static_cast<float>(0.001 * sampleRate);
    const auto itd = static_cast<float>(0.00066 * sampleRate);
    const float distSpan = 12.0f * spms;
    const float roomL = 7.3f * spms;
    const float roomR = 10.9f * spms;
    const float gb = stereo ? 0.5f : 1.0f;
    const float po = stereo ? -0.22f : 0.0f;
    const int numCh = stereo ? 2 : 1;

    float* line[2] = { delayLine[0].data(), delayLine[1].data() };
    const int mask = lineMask;

    for (int i = 0; i < n; ++i)
    {
        line[0][writePos] = silent ? 0.0f : in[0][i];
        if (stereo)
            line[1][writePos] = in[1][i];

        predelaySmoothed = (predelaySmoothed - p.predelay) * predelayCoef + p.predelay;
        modDelaySmoothed = (modDelaySmoothed - p.mod_delay) * modDelayCoef + p.mod_delay;
        distanceSmoothed = (distanceSmoothed - p.distance) * distanceCoef + p.distance;

        const float x = xs[i];
        const float y = ys[i];
        const float back = std::max(y, 0.0f);
        const float front = std::max(-y, 0.0f);
        const float d = distanceSmoothed;

        // Mod delay: none in front, half at the sides, all of it behind.
        const float base = (predelaySmoothed * spms + 2.5f) + (0.5f * y + 0.5f) * (modDelaySmoothed * spms)
                           + d * distSpan;
        const float dL = base + itd * std::max(x, 0.0f);
        const float dR = base + itd * std::max(-x, 0.0f);
        const bool room = d > 0.001f;
        const float level = ((1.0f - 0.22f * back + 0.06f * front) * gb) / (1.0f + 1.6f * d);

        float accL = 0.0f, accR = 0.0f;
        for (int c = 0; c < numCh; ++c)
        {
            float vL = readDelay(line[c], mask, writePos, dL);
            float vR = readDelay(line[c], mask, writePos, dR);
            if (room)
            {
                vL += 0.32f * d * readDelay(line[c], mask, writePos, dL + roomL);
                vR += 0.32f * d * readDelay(line[c], mask, writePos, dR + roomR);
            }
            const float a = x + (c == 0 ? po : 0.22f);
            // Margin of pi/40 at both ends keeps a little of the source in the far ear.
            const float theta = a < -1.0f ? 0.07853984f : (std::min(a, 1.0f) * 0.9f + 1.0f) * 0.7853982f;
            const float gL = 1.4142135f * std::cos(theta);
            const float gR = 1.4142135f * std::sin(theta);
            accL += gL * level * vL;
            accR += gR * level * vR;
        }

        // Darken the far ear, the back and distant sources; the bright parts combine multiplicatively.
        const float keep = (1.0f - 0.55f * d) * (1.0f - 0.85f * back);
        const float mixL = 1.0f - (1.0f - 0.78f * std::max(x, 0.0f)) * keep;
        const float mixR = 1.0f - (1.0f - 0.78f * std::max(-x, 0.0f)) * keep;
        shade[0] = (shade[0] - accL) * shadeCoef + accL;
        shade[1] = (shade[1] - accR) * shadeCoef + accR;
        outL[i] += accL + mixL * (shade[0] - accL);
        outR[i] += accR + mixR * (shade[1] - accR);

        writePos = (writePos + 1) & mask;
    }
}

} // namespace ob
