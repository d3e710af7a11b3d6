#include "engine/Dynamics.h"

#include "engine/FastMath.h"
#include "engine/Vectorise.h"

#include <algorithm>
#include <cmath>

// The one engine file built with fused multiply-adds (cmake/Engine.cmake): its wide build may
// round a * b + c once, so nothing here may rely on a product being rounded on its own.

namespace ob
{
namespace
{
// 20 * log10(0.12) is about -18.4 dB, safely under the knee after float rounding.
constexpr float kKneeGuard = 0.12f;
constexpr int kChunk = 32;

// The per-call settings the gain and saturation passes need: the transfer curve of the block.
struct Curve
{
    float slope, gainScale, dirt, k, norm, trim;
};

// How far the envelope is over the -18 dB knee, scaled by the ratio's slope (0 below it).
inline float overFor(float envelope, float slope) noexcept
{
    const float level = 20.0f * fastmath::log10Float(envelope + 1e-9f);
    return level > -18.0f ? (level + 18.0f) * slope : 0.0f;
}

// The gain for an envelope: exactly 1 while it stays under the knee.
inline float gainFor(float envelope, float slope, float gainScale) noexcept
{
    return fastmath::expFloat(gainScale * overFor(envelope, slope) * 0.115129254758358f);
}

inline float saturate(float v, const Curve& s) noexcept
{
    return (v + s.dirt * (fastmath::tanhFloat(s.k * v) * s.norm - v)) * s.trim;
}

// A biquad section of both channels side by side (index 0 left, 1 right), in locals: the
// same steps as Biquad::process, written over the pair so the compiler runs both channels as
// one vector of two doubles.
struct SectionPair
{
    double b0[2], b1[2], b2[2], a1[2], a2[2], z1[2], z2[2];

    explicit SectionPair(const Biquad* f) noexcept
    {
        for (int c = 0; c < 2; ++c)
        {
            b0[c] = f[c].b0;
            b1[c] = f[c].b1;
            b2[c] = f[c].b2;
            a1[c] = f[c].a1;
            a2[c] = f[c].a2;
            z1[c] = f[c].z1;
            z2[c] = f[c].z2;
        }
    }

    void store(Biquad* f) const noexcept
    {
        for (int c = 0; c < 2; ++c)
        {
            f[c].z1 = z1[c];
            f[c].z2 = z2[c];
        }
    }

    // Rounded to float as it leaves, as the one-channel form is.
    void process(float (&v)[2]) noexcept
    {
        for (int c = 0; c < 2; ++c)
        {
            const double x = static_cast<double>(v[c]);
            const double h = b0[c] * x + z1[c];
            // The terms without h first: the chain from one h to the next is then two fused
            // multiply-adds.
            z1[c] = (b1[c] * x + z2[c]) - a1[c] * h;
            z2[c] = b2[c] * x - a2[c] * h;
            v[c] = static_cast<float>(h);
        }
    }
};

// The sample-by-sample part of a chunk: high-pass and low-pass of both channels, the drive,
// and the peak envelope, in one loop so that the filters' chains and the envelope's overlap.
// Returns the chunk's largest envelope value, kept on the side of the envelope's chain.
template <bool hpOn, bool lpOn>
OB_INLINE_INTO_CLONES float filterDriveFollow(SectionPair& h, SectionPair& l, float* L, float* R, int len, float pre,
                                              float& e, float attack, float release, float* envs) noexcept
{
    float m = 0.0f;
    for (int i = 0; i < len; ++i)
    {
        float v[2] = {L[i], R[i]};
        if (hpOn)
            h.process(v);
        if (lpOn)
            l.process(v);
        v[0] *= pre;
        v[1] *= pre;
        L[i] = v[0];
        R[i] = v[1];
        const float peak = std::max(std::fabs(v[0]), std::fabs(v[1]));
        e = followStepFused(e, peak, attack, release);
        envs[i] = e;
        m = std::max(m, e);
    }
    return m;
}

// Gain and saturation of one chunk, in passes free of branches that vectorise.
OB_INLINE_INTO_CLONES void shape(float* L, float* R, const float* envs, int len, const Curve& s, bool gainOn,
                                 bool dirtOn) noexcept
{
    if (gainOn)
    {
        for (int i = 0; i < len; ++i)
        {
            const float gain = gainFor(envs[i], s.slope, s.gainScale);
            L[i] *= gain;
            R[i] *= gain;
        }
    }
    if (dirtOn)
    {
        for (int i = 0; i < len; ++i)
        {
            L[i] = saturate(L[i], s);
            R[i] = saturate(R[i], s);
        }
    }
    else
    {
        // The blend with no dirt: + 0 keeps the sign rule of the full expression.
        for (int i = 0; i < len; ++i)
        {
            L[i] = (L[i] + 0.0f) * s.trim;
            R[i] = (R[i] + 0.0f) * s.trim;
        }
    }
}

// What one call's chunks share.
struct Block
{
    Biquad* hp;
    Biquad* lp;
    float pre, attack, release;
    Curve s;
    bool dirtOn;
};

// One chunk: its serial part, then its vector passes. Chunks of 32 measured fastest (16 and 64
// were slower): short enough for the out-of-order core to run part of one chunk's passes
// alongside the next chunk's filter and envelope chains, long enough to keep the passes wide.
template <bool hpOn, bool lpOn>
OB_INLINE_INTO_CLONES float chunk(SectionPair& h, SectionPair& l, float* L, float* R, int len, const Block& b,
                                  float& e) noexcept
{
    float envs[kChunk];
    const float chunkMax = filterDriveFollow<hpOn, lpOn>(h, l, L, R, len, b.pre, e, b.attack, b.release, envs);
    // Below about -18.4 dB no sample can reach the -18 dB knee, and at all-DIRT nothing is
    // taken off: the gain would be exactly 1 throughout.
    const bool gainOn = chunkMax + 1e-9f >= kKneeGuard && b.s.slope != 0.0f;
    shape(L, R, envs, len, b.s, gainOn, b.dirtOn);
    return chunkMax;
}

// The whole block; returns the largest envelope value.
template <bool hpOn, bool lpOn>
OB_VECTOR_CLONES float run(float* L, float* R, int n, const Block& settings, float& env) noexcept
{
    const Block b = settings; // a local copy, which the stores to L and R cannot alias
    SectionPair h(b.hp), l(b.lp);
    float e = env;
    float maxEnv = 0.0f;
    int start = 0;
    // Full chunks with their length known to the compiler, so their passes have no remainder.
    for (; start + kChunk <= n; start += kChunk)
        maxEnv = std::max(maxEnv, chunk<hpOn, lpOn>(h, l, L + start, R + start, kChunk, b, e));
    if (start < n)
        maxEnv = std::max(maxEnv, chunk<hpOn, lpOn>(h, l, L + start, R + start, n - start, b, e));
    if (hpOn)
        h.store(b.hp);
    if (lpOn)
        l.store(b.lp);
    env = e;
    return maxEnv;
}
} // namespace

Dynamics::Dynamics() noexcept { prepare(48000.0); }

void Dynamics::prepare(double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    for (auto& f : hp)
        f.reset();
    for (auto& f : lp)
        f.reset();
    hpHz = lpHz = -1.0f;
    env = 0.0f;
    envAttack = onePoleCoef(0.004, sampleRate);
    envRelease = onePoleCoef(0.12, sampleRate);
}

float Dynamics::process(float* left, float* right, int n, const Params& p) noexcept
{
    if (p.dyn_hp != hpHz)
    {
        hp[0].setHighPass(static_cast<double>(p.dyn_hp), sampleRate);
        hp[1].copyCoefficients(hp[0]);
        hpHz = p.dyn_hp;
    }
    if (p.dyn_lp != lpHz)
    {
        lp[0].setLowPass(static_cast<double>(p.dyn_lp), sampleRate);
        lp[1].copyCoefficients(lp[0]);
        lpHz = p.dyn_lp;
    }
    // Filters and the envelope never forget a NaN or an infinity: they start afresh instead.
    if (!std::isfinite(env) || !hp[0].finite() || !hp[1].finite() || !lp[0].finite() || !lp[1].finite())
    {
        for (auto* f : {&hp[0], &hp[1], &lp[0], &lp[1]})
            f->reset();
        env = 0.0f;
    }
    if (n < 1)
        return 0.0f;

    const float ch = p.character;
    Curve s;
    s.dirt = std::clamp((ch + 1.0f) / 2.0f, 0.0f, 1.0f);
    const float comp = std::clamp((1.0f - ch) / 2.0f, 0.0f, 1.0f);
    s.k = 2.6f * s.dirt + 0.4f;
    s.norm = 1.0f / std::tanh(s.k);
    s.slope = 1.0f - 1.0f / (7.0f * comp + 1.0f); // 1 - 1/ratio, ratio 1:1 ... 8:1
    const float pre = std::pow(10.0f, p.drive / 20.0f);
    // Takes back 0.34 of the drive at all-COMP and 1.27 of it at all-DIRT.
    s.trim = std::pow(10.0f, -(1.62f * s.dirt * s.dirt - 0.69f * s.dirt + 0.34f) * p.drive / 20.0f);
    s.gainScale = 0.5f * comp - 1.0f; // the share of over actually taken off
    const bool hpOn = p.dyn_hp > 21.0f;
    const bool lpOn = p.dyn_lp < 19900.0f;

    // The filters, the drive and the envelope sample by sample; everything after them depends
    // only on the envelope and the sample, so it runs in vectorised passes.
    const Block b{hp, lp, pre, envAttack, envRelease, s, s.dirt != 0.0f};
    const auto runner = hpOn && lpOn ? run<true, true>
                        : hpOn       ? run<true, false>
                        : lpOn       ? run<false, true>
                                     : run<false, false>;
    const float maxEnv = runner(left, right, n, b, env);
    // The over figure grows with the envelope, so the block's largest comes from its peak.
    return s.slope != 0.0f ? overFor(maxEnv, s.slope) : 0.0f;
}

} // namespace ob
