#include "engine/Spatializer.h"

#include "engine/Dsp.h"
#include "engine/FastMath.h"
#include "engine/Vectorise.h"

#include <algorithm>
#include <cmath>
#include <cstring>


namespace ob
{
namespace
{
constexpr int kChunk = 64;

// Samples past the end of each delay line that mirror its first ones, so the four taps of a
// read are always contiguous.
constexpr int kGuard = 4;

// The Catmull-Rom cubic through the taps s[-1], s[0], s[1], s[2] at fraction t.
inline float cubic(float sm1, float s0, float s1, float s2, float t) noexcept
{
    const float c1 = 0.5f * (s1 - sm1);
    const float c2 = sm1 - 2.5f * s0 + 2.0f * s1 - 0.5f * s2;
    const float c3 = 0.5f * (s2 - sm1) + 1.5f * (s0 - s1);
    return ((c3 * t + c2) * t + c1) * t + s0;
}

// Catmull-Rom reads: sample i's four taps start at buf[base[i]] (the tap before the integer
// position) and t[i] is its fraction. Each read's four taps are copied as one row first, so
// the cubic then runs over plain arrays and vectorises. len is at most kChunk.
inline void readCubic(const float* buf, const int* base, const float* t, int len, float* out) noexcept
{
    float taps[kChunk][4];
    for (int i = 0; i < len; ++i)
        std::memcpy(taps[i], buf + base[i], sizeof taps[i]);
    for (int i = 0; i < len; ++i)
        out[i] = cubic(taps[i][0], taps[i][1], taps[i][2], taps[i][3], t[i]);
}

// Where the reads of one chunk start: the integer position below writePos - delay (floor by
// truncation, exact for every position a legal delay produces), less one for the tap before
// it, and the fraction. `len` is a multiple of 4; w is the write position of sample 0.
inline void readIndices(const float* delay, int len, int w, int mask, int* base, float* t) noexcept
{
    for (int i = 0; i < len; ++i)
    {
        const float pos = static_cast<float>((w + i) & mask) - delay[i];
        int i0 = static_cast<int>(pos);
        i0 -= static_cast<float>(i0) > pos ? 1 : 0;
        t[i] = pos - static_cast<float>(i0);
        base[i] = (i0 - 1) & mask;
    }
}

// Appends n samples (silence when src is null) at w and refreshes the mirrored guard.
inline int writeLine(float* line, int size, int w, const float* src, int n) noexcept
{
    while (n > 0)
    {
        const int seg = std::min(n, size - w);
        if (src != nullptr)
        {
            std::memcpy(line + w, src, static_cast<size_t>(seg) * sizeof(float));
            src += seg;
        }
        else
        {
            std::memset(line + w, 0, static_cast<size_t>(seg) * sizeof(float));
        }
        n -= seg;
        w = (w + seg) & (size - 1);
    }
    std::memcpy(line + size, line, kGuard * sizeof(float));
    return w;
}

// Constant-power pan gains for pan positions a[0..n).
inline void panGains(const float* a, int n, float* gL, float* gR) noexcept
{
    for (int i = 0; i < n; ++i)
        fastmath::panGains(a[i], gL[i], gR[i]);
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
        line.assign(static_cast<size_t>(size + kGuard), 0.0f);
    writePos = 0;
    setCoefficients();
    shade[0] = shade[1] = 0.0f;
    predelaySmoothed = modDelaySmoothed = distanceSmoothed = 0.0f;
    primed = false;
    tailX.assign(static_cast<size_t>(silentTail()), 0.0f);
    tailY.assign(static_cast<size_t>(silentTail()), 0.0f);
    tailPending = false;
}

namespace
{
// One block of one panner, in chunk passes that vectorise.
template <bool Stereo, bool Settled, bool Write>
OB_VECTOR_CLONES void renderBlock(Spatializer& s, const float* in0, const float* in1, int n, const float* xs,
                                         const float* ys, const PannerParams& p, float* outL, float* outR) noexcept
{
    const auto spms = static_cast<float>(0.001 * s.sampleRate);
    const auto itd = static_cast<float>(0.00066 * s.sampleRate);
    const float distSpan = 12.0f * spms;
    const float roomL = 7.3f * spms;
    const float roomR = 10.9f * spms;
    const float gb = Stereo ? 0.5f : 1.0f;
    const float po = Stereo ? -0.22f : 0.0f;

    float* line0 = s.delayLine[0].data();
    float* line1 = Stereo ? s.delayLine[1].data() : nullptr;
    const int size = s.lineSize;
    const int mask = s.lineMask;
    int w = s.writePos;
    float pre = s.predelaySmoothed, mod = s.modDelaySmoothed, dist = s.distanceSmoothed;
    float shadeL = s.shade[0], shadeR = s.shade[1];
    const float shadeCoef = s.shadeCoef;

    // Terms that only change with the smoothed values; fixed for the block once they rest.
    const float preTermC = pre * spms + 2.5f, modTermC = mod * spms, distTermC = dist * distSpan;
    const float levelDivC = 1.0f + 1.6f * dist, keepDistC = 1.0f - 0.55f * dist;

    alignas(16) float preT[kChunk], modT[kChunk], distT[kChunk], divT[kChunk], keepT[kChunk], dT[kChunk];
    alignas(16) float dl[4][kChunk], ts[4][kChunk], rd[4][kChunk], kL0[kChunk], kR0[kChunk], kL1[kChunk],
        kR1[kChunk], mixLs[kChunk], mixRs[kChunk], roomF[kChunk], accLs[kChunk], accRs[kChunk], pa[kChunk];
    alignas(16) int bases[4][kChunk];
    // A panner at rest keeps its pan gains from chunk to chunk.
    float lastX = -3.0f, gl0 = 0.0f, gr0 = 0.0f, gl1 = 0.0f, gr1 = 0.0f;

    for (int start = 0; start < n; start += kChunk)
    {
        const int len = std::min(kChunk, n - start);
        const int len4 = (len + 3) & ~3;
        // The chunk goes in before any of its reads: each read lies at least 2.5 samples behind
        // its own sample, and the line holds far more than a chunk beyond the longest delay.
        if (Write)
        {
            writeLine(line0, size, w, in0 != nullptr ? in0 + start : nullptr, len);
            if (Stereo)
                writeLine(line1, size, w, in1 + start, len);
        }

        if (!Settled)
        {
            for (int i = 0; i < len; ++i)
            {
                pre = onePoleStep(pre, p.predelay, s.predelayCoef);
                mod = onePoleStep(mod, p.mod_delay, s.modDelayCoef);
                dist = onePoleStep(dist, p.distance, s.distanceCoef);
                preT[i] = pre;
                modT[i] = mod;
                dT[i] = dist;
            }
            for (int i = 0; i < len; ++i)
            {
                const float d = dT[i];
                preT[i] = preT[i] * spms + 2.5f;
                modT[i] = modT[i] * spms;
                distT[i] = d * distSpan;
                divT[i] = 1.0f + 1.6f * d;
                keepT[i] = 1.0f - 0.55f * d;
            }
        }

        const float* x = xs + start;
        const float* y = ys + start;
        // Room reflections are only read when some sample of the chunk has them.
        bool anyRoom = dist > 0.001f;
        if (!Settled)
        {
            int rooms = 0;
            for (int i = 0; i < len; ++i)
                rooms += dT[i] > 0.001f ? 1 : 0;
            anyRoom = rooms > 0;
        }
        for (int i = 0; i < len; ++i)
        {
            const float d = Settled ? dist : dT[i];
            const float back = std::max(y[i], 0.0f);
            const float front = std::max(-y[i], 0.0f);
            const float right = std::max(x[i], 0.0f);
            const float left = std::max(-x[i], 0.0f);
            // Mod delay: none in front, half at the sides, all of it behind.
            const float base = (Settled ? preTermC : preT[i]) + (0.5f * y[i] + 0.5f) * (Settled ? modTermC : modT[i])
                               + (Settled ? distTermC : distT[i]);
            dl[0][i] = base + itd * right;
            dl[1][i] = base + itd * left;
            dl[2][i] = dl[0][i] + roomL;
            dl[3][i] = dl[1][i] + roomR;
            const float level = ((1.0f - 0.22f * back + 0.06f * front) * gb) / (Settled ? levelDivC : divT[i]);
            kL0[i] = level;
            // Darken the far ear, the back and distant sources; the bright parts combine multiplicatively.
            const float keep = (Settled ? keepDistC : keepT[i]) * (1.0f - 0.85f * back);
            mixLs[i] = 1.0f - (1.0f - 0.78f * right) * keep;
            mixRs[i] = 1.0f - (1.0f - 0.78f * left) * keep;
            roomF[i] = d > 0.001f ? 0.32f * d : 0.0f;
        }
        for (int i = len; i < len4; ++i)
            for (auto& v : dl)
                v[i] = 3.0f; // any legal delay keeps the padding lanes' taps inside the line
        const int reads = anyRoom ? 4 : 2;
        for (int r = 0; r < reads; ++r)
            readIndices(dl[r], len4, w, mask, bases[r], ts[r]);

        // Pan gains times level, per channel.
        int same = 0;
        while (same < len && x[same] == lastX)
            ++same;
        const bool still = same == len;
        if (still)
        {
            for (int i = 0; i < len; ++i)
            {
                const float level = kL0[i];
                kL0[i] = gl0 * level;
                kR0[i] = gr0 * level;
                if (Stereo)
                {
                    kL1[i] = gl1 * level;
                    kR1[i] = gr1 * level;
                }
            }
        }
        else
        {
            for (int i = 0; i < len; ++i)
                pa[i] = x[i] + po;
            panGains(pa, len, accLs, accRs);
            if (Stereo)
            {
                for (int i = 0; i < len; ++i)
                    pa[i] = x[i] + 0.22f;
                panGains(pa, len, kL1, kR1);
            }
            gl0 = accLs[len - 1];
            gr0 = accRs[len - 1];
            if (Stereo)
            {
                gl1 = kL1[len - 1];
                gr1 = kR1[len - 1];
            }
            for (int i = 0; i < len; ++i)
            {
                const float level = kL0[i];
                kL0[i] = accLs[i] * level;
                kR0[i] = accRs[i] * level;
                if (Stereo)
                {
                    kL1[i] *= level;
                    kR1[i] *= level;
                }
            }
            lastX = x[len - 1];
        }

        // Channel 0, then channel 1 on the same indices.
        for (int r = 0; r < reads; ++r)
            readCubic(line0, bases[r], ts[r], len4, rd[r]);
        for (int i = 0; i < len; ++i)
        {
            float vL = rd[0][i], vR = rd[1][i];
            if (reads == 4 && roomF[i] != 0.0f)
            {
                vL += roomF[i] * rd[2][i];
                vR += roomF[i] * rd[3][i];
            }
            accLs[i] = 0.0f + kL0[i] * vL;
            accRs[i] = 0.0f + kR0[i] * vR;
        }
        if (Stereo)
        {
            for (int r = 0; r < reads; ++r)
                readCubic(line1, bases[r], ts[r], len4, rd[r]);
            for (int i = 0; i < len; ++i)
            {
                float uL = rd[0][i], uR = rd[1][i];
                if (reads == 4 && roomF[i] != 0.0f)
                {
                    uL += roomF[i] * rd[2][i];
                    uR += roomF[i] * rd[3][i];
                }
                accLs[i] += kL1[i] * uL;
                accRs[i] += kR1[i] * uR;
            }
        }

        // The low-pass runs sample by sample on its own; the blend into the outputs is a
        // separate pass that vectorises (the read buffers are free again by now).
        float* shL = rd[0];
        float* shR = rd[1];
        for (int i = 0; i < len; ++i)
        {
            shadeL = onePoleStep(shadeL, accLs[i], shadeCoef);
            shadeR = onePoleStep(shadeR, accRs[i], shadeCoef);
            shL[i] = shadeL;
            shR[i] = shadeR;
        }
        if (outL != nullptr)
        {
            float* oL = outL + start;
            float* oR = outR + start;
            for (int i = 0; i < len; ++i)
            {
                const float accL = accLs[i], accR = accRs[i];
                oL[i] += accL + mixLs[i] * (shL[i] - accL);
                oR[i] += accR + mixRs[i] * (shR[i] - accR);
            }
        }
        w = (w + len) & mask;
    }

    s.writePos = w;
    s.predelaySmoothed = pre;
    s.modDelaySmoothed = mod;
    s.distanceSmoothed = dist;
    s.shade[0] = shadeL;
    s.shade[1] = shadeR;
}

} // namespace

template <bool Stereo, bool Settled, bool Write>
void Spatializer::render(const float* in0, const float* in1, int n, const float* xs, const float* ys,
                         const PannerParams& p, float* outL, float* outR) noexcept
{
    renderBlock<Stereo, Settled, Write>(*this, in0, in1, n, xs, ys, p, outL, outR);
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

    const float* in0 = numChannels >= 1 ? in[0] : nullptr; // no channel at all is heard as silence
    const float* in1 = numChannels >= 2 ? in[1] : nullptr;
    const int tail = silentTail();
    if (silent && n >= tail)
    {
        // A newer tail replaces a pending one: the rebuild forgets everything before it.
        deferTail(in0, in1, n, xs, ys, p);
        return;
    }
    if (tailPending)
        rebuildFromTail(); // before this block's samples enter the lines

    // A one-pole that maps its state onto itself stays there for the whole block, so the
    // per-sample smoothing can be skipped without changing a single sample.
    const bool settled = onePoleStep(predelaySmoothed, p.predelay, predelayCoef) == predelaySmoothed
                         && onePoleStep(modDelaySmoothed, p.mod_delay, modDelayCoef) == modDelaySmoothed
                         && onePoleStep(distanceSmoothed, p.distance, distanceCoef) == distanceSmoothed;
    if (silent)
        outL = outR = nullptr;
    if (in1 != nullptr)
    {
        if (settled)
            render<true, true>(in0, in1, n, xs, ys, p, outL, outR);
        else
            render<true, false>(in0, in1, n, xs, ys, p, outL, outR);
    }
    else
    {
        if (settled)
            render<false, true>(in0, nullptr, n, xs, ys, p, outL, outR);
        else
            render<false, false>(in0, nullptr, n, xs, ys, p, outL, outR);
    }
}

void Spatializer::deferTail(const float* in0, const float* in1, int n, const float* xs, const float* ys,
                            const PannerParams& p) noexcept
{
    const int tail = silentTail();
    const int begin = n - tail;
    writeLine(delayLine[0].data(), lineSize, writePos, in0, n);
    if (in1 != nullptr)
        writeLine(delayLine[1].data(), lineSize, writePos, in1, n);

    float pre = predelaySmoothed, mod = modDelaySmoothed, dist = distanceSmoothed;
    const bool settled = onePoleStep(pre, p.predelay, predelayCoef) == pre && onePoleStep(mod, p.mod_delay, modDelayCoef) == mod
                         && onePoleStep(dist, p.distance, distanceCoef) == dist;
    const auto advance = [&](int count) {
        if (!settled)
            for (int i = 0; i < count; ++i)
            {
                pre = onePoleStep(pre, p.predelay, predelayCoef);
                mod = onePoleStep(mod, p.mod_delay, modDelayCoef);
                dist = onePoleStep(dist, p.distance, distanceCoef);
            }
    };
    advance(begin);
    tailPredelay = pre;
    tailModDelay = mod;
    tailDistance = dist;
    advance(tail);
    predelaySmoothed = pre;
    modDelaySmoothed = mod;
    distanceSmoothed = dist;

    std::copy_n(xs + begin, tail, tailX.data());
    std::copy_n(ys + begin, tail, tailY.data());
    tailTargets = p;
    tailStereo = in1 != nullptr;
    tailWrite = (writePos + begin) & lineMask;
    writePos = (writePos + n) & lineMask;
    tailPending = true;
}

void Spatializer::rebuildFromTail() noexcept
{
    // Render the tail again from where it was written, without writing, for the low-pass
    // state alone; the lines and smoothers then return to the end of that block.
    const int w = writePos;
    const float pre = predelaySmoothed, mod = modDelaySmoothed, dist = distanceSmoothed;
    writePos = tailWrite;
    predelaySmoothed = tailPredelay;
    modDelaySmoothed = tailModDelay;
    distanceSmoothed = tailDistance;
    const PannerParams& p = tailTargets;
    const bool settled = onePoleStep(tailPredelay, p.predelay, predelayCoef) == tailPredelay
                         && onePoleStep(tailModDelay, p.mod_delay, modDelayCoef) == tailModDelay
                         && onePoleStep(tailDistance, p.distance, distanceCoef) == tailDistance;
    const int tail = silentTail();
    const float* x = tailX.data();
    const float* y = tailY.data();
    if (tailStereo)
    {
        if (settled)
            render<true, true, false>(nullptr, nullptr, tail, x, y, p, nullptr, nullptr);
        else
            render<true, false, false>(nullptr, nullptr, tail, x, y, p, nullptr, nullptr);
    }
    else
    {
        if (settled)
            render<false, true, false>(nullptr, nullptr, tail, x, y, p, nullptr, nullptr);
        else
            render<false, false, false>(nullptr, nullptr, tail, x, y, p, nullptr, nullptr);
    }
    writePos = w;
    predelaySmoothed = pre;
    modDelaySmoothed = mod;
    distanceSmoothed = dist;
    tailPending = false;
}

int Spatializer::silentTail() const noexcept
{
    // Samples after which the low-pass has forgotten its start to below 1e-9 of the signal.
    const double perSample = 11309.733552923255 / sampleRate;
    return static_cast<int>(std::ceil(20.8 / perSample)) + 1;
}

} // namespace ob
