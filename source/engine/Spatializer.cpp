#include "engine/Spatializer.h"

#include "engine/Dsp.h"
#include "engine/FastMath.h"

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
    // floor() by truncation: exact for every position a legal delay produces, and cheaper.
    int i0 = static_cast<int>(pos);
    i0 -= static_cast<float>(i0) > pos ? 1 : 0;
    const float t = pos - static_cast<float>(i0);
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

namespace
{
// Pan gains of one channel, remembered while its pan position stays the same (a panner at rest
// or in MANUAL needs no new sine and cosine).
struct PanCache
{
    float a = -2.0f; // below the range: the first sample always computes
    float gL = 0.0f, gR = 0.0f;

    void update(float newA) noexcept
    {
        if (newA == a)
            return;
        a = newA;
        // Margin of pi/40 at both ends keeps a little of the source in the far ear.
        const float theta = newA < -1.0f ? 0.07853984f : (std::min(newA, 1.0f) * 0.9f + 1.0f) * 0.7853982f;
        float sn, cs;
        fastmath::sinCosQuarter(theta, sn, cs);
        gL = 1.4142135f * cs;
        gR = 1.4142135f * sn;
    }
};
} // namespace

template <bool Stereo, bool Settled>
void Spatializer::render(const float* in0, const float* in1, int begin, int n, const float* xs, const float* ys,
                         const PannerParams& p, float* outL, float* outR) noexcept
{
    const auto spms = static_cast<float>(0.001 * sampleRate);
    const auto itd = static_cast<float>(0.00066 * sampleRate);
    const float distSpan = 12.0f * spms;
    const float roomL = 7.3f * spms;
    const float roomR = 10.9f * spms;
    const float gb = Stereo ? 0.5f : 1.0f;
    const float po = Stereo ? -0.22f : 0.0f;

    float* line0 = delayLine[0].data();
    float* line1 = Stereo ? delayLine[1].data() : nullptr;
    const int mask = lineMask;
    int w = writePos;
    float pre = predelaySmoothed, mod = modDelaySmoothed, dist = distanceSmoothed;
    float shadeL = shade[0], shadeR = shade[1];
    PanCache pan0, pan1;

    // Terms that only change with the smoothed values; fixed for the block once they rest.
    float preTerm = pre * spms + 2.5f, modTerm = mod * spms, distTerm = dist * distSpan;
    float levelDiv = 1.0f + 1.6f * dist, keepDist = 1.0f - 0.55f * dist;

    // A silent panner only feeds its lines and smoothers up to the tail that still shapes the
    // low-pass state it will resume from.
    for (int i = 0; i < begin; ++i)
    {
        line0[w] = in0 ? in0[i] : 0.0f;
        if (Stereo)
            line1[w] = in1[i];
        if (!Settled)
        {
            pre = (pre - p.predelay) * predelayCoef + p.predelay;
            mod = (mod - p.mod_delay) * modDelayCoef + p.mod_delay;
            dist = (dist - p.distance) * distanceCoef + p.distance;
        }
        w = (w + 1) & mask;
    }
    if (!Settled)
    {
        preTerm = pre * spms + 2.5f;
        modTerm = mod * spms;
        distTerm = dist * distSpan;
        levelDiv = 1.0f + 1.6f * dist;
        keepDist = 1.0f - 0.55f * dist;
    }

    for (int i = begin; i < n; ++i)
    {
        line0[w] = in0 ? in0[i] : 0.0f;
        if (Stereo)
            line1[w] = in1[i];

        if (!Settled)
        {
            pre = (pre - p.predelay) * predelayCoef + p.predelay;
            mod = (mod - p.mod_delay) * modDelayCoef + p.mod_delay;
            dist = (dist - p.distance) * distanceCoef + p.distance;
            preTerm = pre * spms + 2.5f;
            modTerm = mod * spms;
            distTerm = dist * distSpan;
            levelDiv = 1.0f + 1.6f * dist;
            keepDist = 1.0f - 0.55f * dist;
        }

        const float x = xs[i];
        const float y = ys[i];
        const float back = std::max(y, 0.0f);
        const float front = std::max(-y, 0.0f);
        const float d = dist;

        // Mod delay: none in front, half at the sides, all of it behind.
        const float base = preTerm + (0.5f * y + 0.5f) * modTerm + distTerm;
        const float dL = base + itd * std::max(x, 0.0f);
        const float dR = base + itd * std::max(-x, 0.0f);
        const bool room = d > 0.001f;
        const float level = ((1.0f - 0.22f * back + 0.06f * front) * gb) / levelDiv;

        float vL = readDelay(line0, mask, w, dL);
        float vR = readDelay(line0, mask, w, dR);
        if (room)
        {
            vL += 0.32f * d * readDelay(line0, mask, w, dL + roomL);
            vR += 0.32f * d * readDelay(line0, mask, w, dR + roomR);
        }
        pan0.update(x + po);
        float accL = 0.0f + pan0.gL * level * vL;
        float accR = 0.0f + pan0.gR * level * vR;
        if (Stereo)
        {
            float uL = readDelay(line1, mask, w, dL);
            float uR = readDelay(line1, mask, w, dR);
            if (room)
            {
                uL += 0.32f * d * readDelay(line1, mask, w, dL + roomL);
                uR += 0.32f * d * readDelay(line1, mask, w, dR + roomR);
            }
            pan1.update(x + 0.22f);
            accL += pan1.gL * level * uL;
            accR += pan1.gR * level * uR;
        }

        // Darken the far ear, the back and distant sources; the bright parts combine multiplicatively.
        const float keep = keepDist * (1.0f - 0.85f * back);
        const float mixL = 1.0f - (1.0f - 0.78f * std::max(x, 0.0f)) * keep;
        const float mixR = 1.0f - (1.0f - 0.78f * std::max(-x, 0.0f)) * keep;
        shadeL = (shadeL - accL) * shadeCoef + accL;
        shadeR = (shadeR - accR) * shadeCoef + accR;
        if (outL != nullptr)
        {
            outL[i] += accL + mixL * (shadeL - accL);
            outR[i] += accR + mixR * (shadeR - accR);
        }

        w = (w + 1) & mask;
    }

    writePos = w;
    predelaySmoothed = pre;
    modDelaySmoothed = mod;
    distanceSmoothed = dist;
    shade[0] = shadeL;
    shade[1] = shadeR;
}

void Spatializer::process(const float* const* in, int numChannels, int n, const float* xs, const float* ys,
                          const PannerParams& p, float* outL, float* outR, bool silent) noexcept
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

    // A one-pole that maps its state onto itself stays there for the whole block, so the
    // per-sample smoothing can be skipped without changing a single sample.
    const bool settled = (predelaySmoothed - p.predelay) * predelayCoef + p.predelay == predelaySmoothed
                         && (modDelaySmoothed - p.mod_delay) * modDelayCoef + p.mod_delay == modDelaySmoothed
                         && (distanceSmoothed - p.distance) * distanceCoef + p.distance == distanceSmoothed;
    const float* in0 = numChannels >= 1 ? in[0] : nullptr; // no channel at all is heard as silence
    const int begin = silent ? std::max(0, n - silentTail()) : 0;
    if (silent)
        outL = outR = nullptr;
    if (numChannels >= 2)
    {
        if (settled)
            render<true, true>(in0, in[1], begin, n, xs, ys, p, outL, outR);
        else
            render<true, false>(in0, in[1], begin, n, xs, ys, p, outL, outR);
    }
    else
    {
        if (settled)
            render<false, true>(in0, nullptr, begin, n, xs, ys, p, outL, outR);
        else
            render<false, false>(in0, nullptr, begin, n, xs, ys, p, outL, outR);
    }
}

int Spatializer::silentTail() const noexcept
{
    // Samples after which the low-pass has forgotten its start to below 1e-9 of the signal.
    const double perSample = 11309.733552923255 / sampleRate;
    return static_cast<int>(std::ceil(20.8 / perSample)) + 1;
}

} // namespace ob
