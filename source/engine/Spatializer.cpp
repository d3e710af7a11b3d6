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

// How far apart (in samples, beyond one per sample) the reads of a chunk may start for the
// near-sliding read below.
constexpr int kNearSpan = 3;

// Where a chunk's reads start, as base[i] - i: equal for all of them when the reads slide.
struct ReadSpan
{
    int lo, hi;
};

// The input at line position j for sample i: the one channel's sample, or in stereo both
// channels' samples weighted by sample i's gains for this ear. The cubic is linear in its taps, so
// one cubic through the mixed taps is the two channels' cubics mixed, for less than half the work
// of the second cubic.
struct Lines
{
    const float* line0;
    const float* line1;
    const float* gain0;
    const float* gain1;
};

template <bool Stereo> OB_INLINE_INTO_CLONES float tap(const Lines& l, int j, int i) noexcept
{
    if (Stereo)
        return l.gain0[i] * l.line0[j] + l.gain1[i] * l.line1[j];
    return l.line0[j];
}

// Catmull-Rom reads: sample i's four taps start at line position base[i] (the tap before the
// integer position) and t[i] is its fraction; `span` is what readIndices found. A delay that
// moves by less than a sample per sample mostly reads a sliding window: when every read of the
// chunk starts one sample after the one before, the cubic reads the line directly. When they
// start at most kNearSpan apart from that (a delay gliding by a few samples over the chunk), each
// read picks its taps from a short window at its own sample, by selects rather than a gather.
// Otherwise each read's four taps are copied as one row first. Each way the cubic runs over
// plain arrays, vectorises, and reads the same taps. len is a multiple of 4, at most kChunk;
// mask is the line's.
template <bool Stereo>
OB_INLINE_INTO_CLONES void readCubic(const Lines& l, const int* base, const float* t, int len, ReadSpan span, int mask,
                                     float* out) noexcept
{
    if (span.lo == span.hi)
    {
        const int w = base[0]; // ends inside the guard
        for (int i = 0; i < len; ++i)
        {
            const int j = w + i;
            out[i] = cubic(tap<Stereo>(l, j, i), tap<Stereo>(l, j + 1, i), tap<Stereo>(l, j + 2, i),
                           tap<Stereo>(l, j + 3, i), t[i]);
        }
        return;
    }
    // Every window read, up to kNearSpan + 3 past its sample, stays inside the line and guard.
    if (span.hi - span.lo <= kNearSpan && span.lo >= 0 && span.lo + len - 1 + kNearSpan + 3 <= mask + kGuard)
    {
        for (int i = 0; i < len; ++i)
        {
            const int o = base[i] - i - span.lo;
            const int j = span.lo + i;
            const float v0 = tap<Stereo>(l, j, i), v1 = tap<Stereo>(l, j + 1, i), v2 = tap<Stereo>(l, j + 2, i);
            const float v3 = tap<Stereo>(l, j + 3, i), v4 = tap<Stereo>(l, j + 4, i), v5 = tap<Stereo>(l, j + 5, i);
            const float v6 = tap<Stereo>(l, j + 6, i);
            const bool o1 = o >= 1, o2 = o >= 2, o3 = o >= 3;
            const float a0 = o1 ? v1 : v0, a1 = o1 ? v2 : v1, a2 = o1 ? v3 : v2, a3 = o1 ? v4 : v3;
            const float a4 = o1 ? v5 : v4, a5 = o1 ? v6 : v5;
            const float b0 = o2 ? a1 : a0, b1 = o2 ? a2 : a1, b2 = o2 ? a3 : a2, b3 = o2 ? a4 : a3, b4 = o2 ? a5 : a4;
            const float s0 = o3 ? b1 : b0, s1 = o3 ? b2 : b1, s2 = o3 ? b3 : b2, s3 = o3 ? b4 : b3;
            out[i] = cubic(s0, s1, s2, s3, t[i]);
        }
        return;
    }
    float taps[kChunk][4];
    for (int i = 0; i < len; ++i)
    {
        std::memcpy(taps[i], l.line0 + base[i], sizeof taps[i]);
        if (Stereo)
        {
            float other[4];
            std::memcpy(other, l.line1 + base[i], sizeof other);
            for (int k = 0; k < 4; ++k)
                taps[i][k] = l.gain0[i] * taps[i][k] + l.gain1[i] * other[k];
        }
    }
    for (int i = 0; i < len; ++i)
        out[i] = cubic(taps[i][0], taps[i][1], taps[i][2], taps[i][3], t[i]);
}

// Where the reads of one chunk start: the integer position below writePos - delay (floor by
// truncation, exact for every position a legal delay produces), less one for the tap before
// it, and the fraction. `len` is a multiple of 4; w is the write position of sample 0. Returns
// the range of base[i] - i, the same for every i when the reads slide.
inline ReadSpan readIndices(const float* delay, int len, int w, int mask, int* base, float* t) noexcept
{
    int lo = mask, hi = -kChunk;
    for (int i = 0; i < len; ++i)
    {
        const float pos = static_cast<float>((w + i) & mask) - delay[i];
        int i0 = static_cast<int>(pos);
        i0 -= static_cast<float>(i0) > pos ? 1 : 0;
        t[i] = pos - static_cast<float>(i0);
        base[i] = (i0 - 1) & mask;
        lo = std::min(lo, base[i] - i);
        hi = std::max(hi, base[i] - i);
    }
    return {lo, hi};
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
// The block's constants: delays in samples per millisecond, the interaural delay, the room
// offsets, and the base gain and pan offset of a mono or stereo input.
struct Geometry
{
    float spms, itd, distSpan, roomL, roomR, gb, po;
    float preCoef, modCoef, distCoef; // the smoothers' coefficients
};

// The smoothed settings of one chunk, one value per sample (or one for the whole block once
// they rest): the delay terms in samples, the distance, the level it leaves and its darkening.
struct Settings
{
    float pre[kChunk], mod[kChunk], dist[kChunk], d[kChunk], level[kChunk], keep[kChunk];
};

// What the steps of one chunk hand to each other.
struct Chunk
{
    float delay[4][kChunk]; // left ear, right ear, their room reflections
    int base[4][kChunk];
    float frac[4][kChunk];
    ReadSpan span[4];
    float read[4][kChunk];
    float gainL0[kChunk], gainR0[kChunk], gainL1[kChunk], gainR1[kChunk]; // pan gain times level
    float mixL[kChunk], mixR[kChunk];                                     // share of each ear through the low-pass
    float room[kChunk];                                                   // level of the reflections
    float accL[kChunk], accR[kChunk];
};

// Pan gains of the last chunk that moved: a panner at rest keeps them from chunk to chunk.
struct PanMemory
{
    float lastX = -3.0f, l0 = 0.0f, r0 = 0.0f, l1 = 0.0f, r1 = 0.0f;
};

// From the smoothed pre-delay, mod delay (ms) and distance at i: the read offsets in samples,
// the distance's delay span, the input's base gain over the distance's divisor (one division
// per setting rather than per sample: within a float step and a half of dividing each sample's
// level, exact at distance 0) and the share kept from the room.
inline void deriveSettings(const Geometry& g, Settings& s, int i) noexcept
{
    const float d = s.d[i];
    s.pre[i] = s.pre[i] * g.spms + 2.5f;
    s.mod[i] = s.mod[i] * g.spms;
    s.dist[i] = d * g.distSpan;
    s.level[i] = g.gb / (1.0f + 1.6f * d);
    s.keep[i] = 1.0f - 0.55f * d;
}

// Steps the pre-delay, mod delay and distance smoothers over the chunk.
inline void smoothSettings(const PannerParams& p, const Geometry& g, int len, float& pre, float& mod, float& dist,
                           Settings& out) noexcept
{
    for (int i = 0; i < len; ++i)
    {
        pre = onePoleStep(pre, p.predelay, g.preCoef);
        mod = onePoleStep(mod, p.mod_delay, g.modCoef);
        dist = onePoleStep(dist, p.distance, g.distCoef);
        out.pre[i] = pre;
        out.mod[i] = mod;
        out.d[i] = dist;
    }
    for (int i = 0; i < len; ++i)
        deriveSettings(g, out, i);
}

// From the positions: each ear's delay, the level and the darkening.
// Settled: the smoothed settings are the same for every sample (index 0 of `set`).
template <bool Settled>
inline void placeSources(const Geometry& g, const Settings& set, const float* x, const float* y, int len,
                         Chunk& c) noexcept
{
    for (int i = 0; i < len; ++i)
    {
        const int k = Settled ? 0 : i;
        const float back = std::max(y[i], 0.0f);
        const float front = std::max(-y[i], 0.0f);
        const float right = std::max(x[i], 0.0f);
        const float left = std::max(-x[i], 0.0f);
        // Mod delay: none in front, half at the sides, all of it behind.
        const float base = set.pre[k] + (0.5f * y[i] + 0.5f) * set.mod[k] + set.dist[k];
        c.delay[0][i] = base + g.itd * right;
        c.delay[1][i] = base + g.itd * left;
        c.gainL0[i] = (1.0f - 0.22f * back + 0.06f * front) * set.level[k];
        // Darken the far ear, the back and distant sources; the bright parts combine multiplicatively.
        const float keep = set.keep[k] * (1.0f - 0.85f * back);
        c.mixL[i] = 1.0f - (1.0f - 0.78f * right) * keep;
        c.mixR[i] = 1.0f - (1.0f - 0.78f * left) * keep;
    }
}

// The room reflections' delays and level, for a chunk where some sample has them.
template <bool Settled> inline void placeReflections(const Geometry& g, const Settings& set, int len, Chunk& c) noexcept
{
    for (int i = 0; i < len; ++i)
    {
        c.delay[2][i] = c.delay[0][i] + g.roomL;
        c.delay[3][i] = c.delay[1][i] + g.roomR;
        const float d = set.d[Settled ? 0 : i];
        c.room[i] = d > 0.001f ? 0.32f * d : 0.0f;
    }
}

// Pan gains times the level (which placeSources left in gainL0), per input channel; a chunk
// at rest reuses the gains of the last one that moved.
template <bool Stereo>
inline void panLevels(const Geometry& g, const float* x, int len, PanMemory& m, Chunk& c) noexcept
{
    int same = 0;
    while (same < len && x[same] == m.lastX)
        ++same;
    if (same < len)
    {
        for (int i = 0; i < len; ++i)
            fastmath::panGains(x[i] + g.po, c.accL[i], c.accR[i]);
        if (Stereo)
            for (int i = 0; i < len; ++i)
                fastmath::panGains(x[i] + 0.22f, c.gainL1[i], c.gainR1[i]);
        m = {x[len - 1], c.accL[len - 1], c.accR[len - 1], Stereo ? c.gainL1[len - 1] : 0.0f,
             Stereo ? c.gainR1[len - 1] : 0.0f};
        for (int i = 0; i < len; ++i)
        {
            const float level = c.gainL0[i];
            c.gainL0[i] = c.accL[i] * level;
            c.gainR0[i] = c.accR[i] * level;
            if (Stereo)
            {
                c.gainL1[i] *= level;
                c.gainR1[i] *= level;
            }
        }
        return;
    }
    for (int i = 0; i < len; ++i)
    {
        const float level = c.gainL0[i];
        c.gainL0[i] = m.l0 * level;
        c.gainR0[i] = m.r0 * level;
        if (Stereo)
        {
            c.gainL1[i] = m.l1 * level;
            c.gainR1[i] = m.r1 * level;
        }
    }
}

// Reads the input at both ears (and their reflections) into the ears' sums, panned: in stereo
// the gains mix the channels at the taps, in mono they scale the read. In stereo the ears' own
// reads go straight into the sums, so without reflections no pass follows them.
template <bool Stereo>
OB_INLINE_INTO_CLONES void hear(const float* line0, const float* line1, int mask, int reads, int len, int len4,
                                Chunk& c) noexcept
{
    for (int r = 0; r < reads; ++r)
    {
        const bool left = (r & 1) == 0;
        const Lines l{line0, line1, left ? c.gainL0 : c.gainR0, left ? c.gainL1 : c.gainR1};
        float* out = Stereo && r < 2 ? (left ? c.accL : c.accR) : c.read[r];
        readCubic<Stereo>(l, c.base[r], c.frac[r], len4, c.span[r], mask, out);
    }
    if (Stereo && reads == 2)
        return;
    for (int i = 0; i < len; ++i)
    {
        float vL = Stereo ? c.accL[i] : c.read[0][i], vR = Stereo ? c.accR[i] : c.read[1][i];
        if (reads == 4 && c.room[i] != 0.0f)
        {
            vL += c.room[i] * c.read[2][i];
            vR += c.room[i] * c.read[3][i];
        }
        c.accL[i] = Stereo ? vL : c.gainL0[i] * vL;
        c.accR[i] = Stereo ? vR : c.gainR0[i] * vR;
    }
}

// The per-ear low-pass, y[i] = a y[i-1] + (1 - a) x[i], over one chunk. Its first four samples
// step one by one; the rest look four back, y[i] = a^4 y[i-4] + (1 - a)(x[i] + a x[i-1] + a^2
// x[i-2] + a^3 x[i-3]), so the only chain left takes one step per four samples and both loops
// vectorise, eight lanes wide in float. Each step rounds about as often as the plain float
// recursion's and the errors are damped by a^4 < 0.9: within a few float steps of the signal,
// as the plain recursion is. Both ears go through each loop together: their chains are
// independent, so each hides the other's latency.
struct LowPass
{
    float a, b, a2, a3, a4;

    explicit LowPass(float coef) noexcept
        : a(coef)
        , b(1.0f - coef)
        , a2(coef * coef)
        , a3(a2 * coef)
        , a4(a2 * a2)
    {
    }

    void run(float& stateL, float& stateR, const float* xL, const float* xR, int len, float* yL,
             float* yR) const noexcept
    {
        if (len < 1)
            return;
        const int head = std::min(len, 4);
        float sL = stateL, sR = stateR;
        for (int i = 0; i < head; ++i)
        {
            sL = a * sL + b * xL[i];
            sR = a * sR + b * xR[i];
            yL[i] = sL;
            yR[i] = sR;
        }
        for (int i = 4; i < len; ++i)
        {
            yL[i] = b * ((xL[i] + a * xL[i - 1]) + (a2 * xL[i - 2] + a3 * xL[i - 3]));
            yR[i] = b * ((xR[i] + a * xR[i - 1]) + (a2 * xR[i - 2] + a3 * xR[i - 3]));
        }
        for (int i = 4; i < len; ++i)
        {
            yL[i] += a4 * yL[i - 4];
            yR[i] += a4 * yR[i - 4];
        }
        stateL = yL[len - 1];
        stateR = yR[len - 1];
    }
};

// The per-ear low-pass over the chunk, then its blend into the outputs.
inline void darkenInto(float& shadeL, float& shadeR, const LowPass& lowPass, int len, Chunk& c, float* outL,
                       float* outR) noexcept
{
    float shL[kChunk], shR[kChunk];
    lowPass.run(shadeL, shadeR, c.accL, c.accR, len, shL, shR);
    if (outL == nullptr)
        return;
    for (int i = 0; i < len; ++i)
    {
        const float accL = c.accL[i], accR = c.accR[i];
        outL[i] += accL + c.mixL[i] * (shL[i] - accL);
        outR[i] += accR + c.mixR[i] * (shR[i] - accR);
    }
}

} // namespace

// One block of one panner, chunk by chunk in the order of the signal: write the input into
// the lines, smooth the settings, place the source (delays, level, darkening), find the read
// positions, pan, read and sum both ears, darken into the outputs.
template <bool Stereo, bool Settled, bool Write>
void Spatializer::render(const float* in0, const float* in1, int n, const float* xs, const float* ys,
                         const PannerParams& p, float* outL, float* outR) noexcept
{
    Geometry g;
    g.spms = static_cast<float>(0.001 * sampleRate);
    g.itd = static_cast<float>(0.00066 * sampleRate);
    g.distSpan = 12.0f * g.spms;
    g.roomL = 7.3f * g.spms;
    g.roomR = 10.9f * g.spms;
    g.gb = Stereo ? 0.5f : 1.0f;
    g.po = Stereo ? -0.22f : 0.0f;
    g.preCoef = predelayCoef;
    g.modCoef = modDelayCoef;
    g.distCoef = distanceCoef;

    float* line0 = delayLine[0].data();
    float* line1 = Stereo ? delayLine[1].data() : nullptr;
    int w = writePos;
    float pre = predelaySmoothed, mod = modDelaySmoothed, dist = distanceSmoothed;
    float shadeL = shade[0], shadeR = shade[1];
    const LowPass lowPass(shadeCoef);

    alignas(16) Settings set;
    alignas(16) Chunk c;
    PanMemory pan;
    if (Settled)
    {
        // Fixed for the whole block: the smoothers rest.
        set.pre[0] = pre;
        set.mod[0] = mod;
        set.d[0] = dist;
        deriveSettings(g, set, 0);
    }

    for (int start = 0; start < n; start += kChunk)
    {
        const int len = std::min(kChunk, n - start);
        const int len4 = (len + 3) & ~3;
        // The chunk goes in before any of its reads: each read lies at least 2.5 samples behind
        // its own sample, and the line holds far more than a chunk beyond the longest delay.
        if (Write)
        {
            writeLine(line0, lineSize, w, in0 != nullptr ? in0 + start : nullptr, len);
            if (Stereo)
                writeLine(line1, lineSize, w, in1 + start, len);
        }
        if (!Settled)
            smoothSettings(p, g, len, pre, mod, dist, set);

        const float* x = xs + start;
        const float* y = ys + start;
        placeSources<Settled>(g, set, x, y, len, c);

        // Room reflections are only read when some sample of the chunk has them.
        bool anyRoom = dist > 0.001f;
        if (!Settled)
        {
            int rooms = 0;
            for (int i = 0; i < len; ++i)
                rooms += set.d[i] > 0.001f ? 1 : 0;
            anyRoom = rooms > 0;
        }
        const int reads = anyRoom ? 4 : 2;
        if (anyRoom)
            placeReflections<Settled>(g, set, len, c);
        panLevels<Stereo>(g, x, len, pan, c);
        for (int i = len; i < len4; ++i)
        {
            for (auto& v : c.delay)
                v[i] = 3.0f; // any legal delay keeps the padding lanes' taps inside the line
            for (float* v : {c.gainL0, c.gainR0, c.gainL1, c.gainR1})
                v[i] = 0.0f; // and their mixes finite
        }
        for (int r = 0; r < reads; ++r)
            c.span[r] = readIndices(c.delay[r], len4, w, lineMask, c.base[r], c.frac[r]);
        hear<Stereo>(line0, line1, lineMask, reads, len, len4, c);
        darkenInto(shadeL, shadeR, lowPass, len, c, outL != nullptr ? outL + start : nullptr,
                   outR != nullptr ? outR + start : nullptr);
        w = (w + len) & lineMask;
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
    // A NaN or an infinity that reached the low-pass came through the delay lines: both start
    // afresh, or the panner would stay silent-by-NaN until the next prepare.
    if (!std::isfinite(shade[0]) || !std::isfinite(shade[1]))
    {
        for (auto& line : delayLine)
            std::fill(line.begin(), line.end(), 0.0f);
        shade[0] = shade[1] = 0.0f;
        tailPending = false;
    }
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

    if (silent)
        outL = outR = nullptr;
    renderAs<true>(in1 != nullptr, in0, in1, n, xs, ys, p, outL, outR);
}

// A one-pole that maps its state onto itself stays there for the whole block, so the
// per-sample smoothing can be skipped without changing a single sample.
bool Spatializer::smoothersRest(const PannerParams& p) const noexcept
{
    return onePoleStep(predelaySmoothed, p.predelay, predelayCoef) == predelaySmoothed
           && onePoleStep(modDelaySmoothed, p.mod_delay, modDelayCoef) == modDelaySmoothed
           && onePoleStep(distanceSmoothed, p.distance, distanceCoef) == distanceSmoothed;
}

template <bool Write>
void Spatializer::renderAs(bool stereo, const float* in0, const float* in1, int n, const float* xs, const float* ys,
                           const PannerParams& p, float* outL, float* outR) noexcept
{
    const bool settled = smoothersRest(p);
    if (stereo)
    {
        if (settled)
            render<true, true, Write>(in0, in1, n, xs, ys, p, outL, outR);
        else
            render<true, false, Write>(in0, in1, n, xs, ys, p, outL, outR);
    }
    else
    {
        if (settled)
            render<false, true, Write>(in0, nullptr, n, xs, ys, p, outL, outR);
        else
            render<false, false, Write>(in0, nullptr, n, xs, ys, p, outL, outR);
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

    const bool settled = smoothersRest(p);
    float pre = predelaySmoothed, mod = modDelaySmoothed, dist = distanceSmoothed;
    const auto advance = [&](int count)
    {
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
    renderAs<false>(tailStereo, nullptr, nullptr, silentTail(), tailX.data(), tailY.data(), tailTargets, nullptr,
                    nullptr);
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
