#include "engine/Dynamics.h"

#include "engine/FastMath.h"
#include "engine/Wide.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define OB_DYN_SSE2 1
#endif

// GCC and Clang can build AVX2 kernels next to the baseline code and pick them at run time.
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define OB_DYN_AVX2 1
#define OB_AVX2_FN __attribute__((target("avx2,fma")))
#endif

namespace ob
{
namespace
{
// 20 * log10(0.12) is about -18.4 dB, safely under the knee after float rounding.
constexpr float kKneeGuard = 0.12f;
constexpr int kChunk = 64;

// The per-call settings the gain and saturation passes need.
struct Shape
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
    const float over = overFor(envelope, slope);
    return static_cast<float>(fastmath::expDouble(static_cast<double>(gainScale * over * 0.115129254758358f)));
}

inline float saturate(float v, const Shape& s) noexcept
{
    return (v + s.dirt * (fastmath::tanhFloat(s.k * v) * s.norm - v)) * s.trim;
}

#if OB_DYN_AVX2
// Gain and saturation one sample at a time, for the ends of blocks the wide kernels leave.
void shapeScalar(float* L, float* R, const float* envs, int len, const Shape& s, bool gainOn, bool dirtOn) noexcept
{
    for (int i = 0; i < len; ++i)
    {
        float l = L[i], r = R[i];
        if (gainOn)
        {
            const float gain = gainFor(envs[i], s.slope, s.gainScale);
            l *= gain;
            r *= gain;
        }
        L[i] = dirtOn ? saturate(l, s) : (l + 0.0f) * s.trim;
        R[i] = dirtOn ? saturate(r, s) : (r + 0.0f) * s.trim;
    }
}
#endif

// Both channels' sections step together, left in the low lane; the same operations in the same
// order as Biquad::process, so the results are identical. The chains are latency bound, so the
// high-pass and low-pass of one sample interleave with each other.
template <bool hpOn, bool lpOn>
void filterPair(Biquad* hp, Biquad* lp, float* L, float* R, int len) noexcept
{
#if OB_DYN_SSE2
    struct Pair
    {
        __m128d b0, b1, b2, a1, a2, z1, z2;
        explicit Pair(const Biquad* f) noexcept
            : b0(_mm_set_pd(f[1].b0, f[0].b0)), b1(_mm_set_pd(f[1].b1, f[0].b1)), b2(_mm_set_pd(f[1].b2, f[0].b2)),
              a1(_mm_set_pd(f[1].a1, f[0].a1)), a2(_mm_set_pd(f[1].a2, f[0].a2)), z1(_mm_set_pd(f[1].z1, f[0].z1)),
              z2(_mm_set_pd(f[1].z2, f[0].z2))
        {
        }
        __m128d step(__m128d v) noexcept
        {
            const __m128d h = _mm_add_pd(_mm_mul_pd(b0, v), z1);
            z1 = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(b1, v), _mm_mul_pd(a1, h)), z2);
            z2 = _mm_sub_pd(_mm_mul_pd(b2, v), _mm_mul_pd(a2, h));
            return h;
        }
        void store(Biquad* f) const noexcept
        {
            _mm_storel_pd(&f[0].z1, z1);
            _mm_storeh_pd(&f[1].z1, z1);
            _mm_storel_pd(&f[0].z2, z2);
            _mm_storeh_pd(&f[1].z2, z2);
        }
    };
    Pair h(hp), l(lp);
    for (int i = 0; i < len; ++i)
    {
        // Rounded to float after each section, as the one-sample form does.
        __m128 v = _mm_unpacklo_ps(_mm_load_ss(L + i), _mm_load_ss(R + i));
        if (hpOn)
            v = _mm_cvtpd_ps(h.step(_mm_cvtps_pd(v)));
        if (lpOn)
            v = _mm_cvtpd_ps(l.step(_mm_cvtps_pd(v)));
        _mm_store_ss(L + i, v);
        _mm_store_ss(R + i, _mm_shuffle_ps(v, v, 1));
    }
    if (hpOn)
        h.store(hp);
    if (lpOn)
        l.store(lp);
#else
    for (int i = 0; i < len; ++i)
    {
        float l = L[i], r = R[i];
        if (hpOn)
        {
            l = static_cast<float>(hp[0].process(static_cast<double>(l)));
            r = static_cast<float>(hp[1].process(static_cast<double>(r)));
        }
        if (lpOn)
        {
            l = static_cast<float>(lp[0].process(static_cast<double>(l)));
            r = static_cast<float>(lp[1].process(static_cast<double>(r)));
        }
        L[i] = l;
        R[i] = r;
    }
#endif
}

// The envelope recursion, the one serial chain of the stage: kept to a compare, a select, a
// multiply and an add per sample.
float envelopeRun(float e, const float* peaks, float* envs, int len, float attack, float release) noexcept
{
#if OB_DYN_SSE2
    const __m128 att = _mm_set_ss(attack), rel = _mm_set_ss(release);
    __m128 ev = _mm_set_ss(e);
    for (int i = 0; i < len; ++i)
    {
        const __m128 peak = _mm_load_ss(peaks + i);
        const __m128 rising = _mm_cmplt_ss(ev, peak);
        const __m128 c = _mm_or_ps(_mm_and_ps(rising, att), _mm_andnot_ps(rising, rel));
        ev = _mm_add_ss(_mm_mul_ss(_mm_sub_ss(ev, peak), c), peak);
        _mm_store_ss(envs + i, ev);
    }
    return _mm_cvtss_f32(ev);
#else
    for (int i = 0; i < len; ++i)
    {
        const float peak = peaks[i];
        e = (e - peak) * (peak > e ? attack : release) + peak;
        envs[i] = e;
    }
    return e;
#endif
}

// The envelope recursion of the next chunk while it runs: the wide passes take perGroup steps
// of it with each group of four samples they process, so that its chain of latencies runs
// alongside their work instead of after it; what they leave runs at the end.
struct Envelope
{
    const float* peaks = nullptr;
    float* envs = nullptr;
    int pos = 0, end = 0, perGroup = 0;
    float e = 0.0f, attack = 0.0f, release = 0.0f;

    void finish() noexcept
    {
        e = envelopeRun(e, peaks + pos, envs + pos, end - pos, attack, release);
        pos = end;
    }
};

float largest(const float* v, int len) noexcept
{
    float m = 0.0f;
    int i = 0;
#if OB_DYN_SSE2
    __m128 m4 = _mm_setzero_ps();
    for (; i + 4 <= len; i += 4)
        m4 = _mm_max_ps(_mm_loadu_ps(v + i), m4);
    m4 = _mm_max_ps(m4, _mm_movehl_ps(m4, m4));
    m = _mm_cvtss_f32(_mm_max_ss(m4, _mm_shuffle_ps(m4, m4, 1)));
#endif
    for (; i < len; ++i)
        m = std::max(m, v[i]);
    return m;
}

#if OB_DYN_AVX2

// The kernels may use FMA; a float product that the formulas round on its own passes through
// here so that it is not fused with the add after it.
OB_AVX2_FN inline __m128 rounded(__m128 v) noexcept
{
    asm("" : "+x"(v));
    return v;
}

// The envelope's steps inside a wide pass, the same operations as envelopeRun.
struct Ahead
{
    const float* peaks;
    float* envs;
    int pos, end, perGroup;
    __m128 e, attack, release;

    OB_AVX2_FN explicit Ahead(const Envelope& v) noexcept
        : peaks(v.peaks), envs(v.envs), pos(v.pos), end(v.end), perGroup(v.perGroup), e(_mm_set_ss(v.e)),
          attack(_mm_set_ss(v.attack)), release(_mm_set_ss(v.release))
    {
    }
    OB_AVX2_FN void advance() noexcept
    {
        const int stop = std::min(pos + perGroup, end);
        for (; pos < stop; ++pos)
        {
            const __m128 peak = _mm_load_ss(peaks + pos);
            const __m128 c = _mm_blendv_ps(release, attack, _mm_cmplt_ss(e, peak));
            e = _mm_add_ss(rounded(_mm_mul_ss(_mm_sub_ss(e, peak), c)), peak);
            _mm_store_ss(envs + pos, e);
        }
    }
    OB_AVX2_FN void save(Envelope& v) const noexcept
    {
        v.pos = pos;
        v.e = _mm_cvtss_f32(e);
    }
};

// a x + c. The series below pair their terms up with it (Estrin's scheme), so that their latency
// grows with the log of the degree rather than with the degree.
OB_AVX2_FN inline __m256d fma4(__m256d a, __m256d x, double c) noexcept
{
    return _mm256_fmadd_pd(a, x, _mm256_set1_pd(c));
}

// 2^n for integer-valued n, from "shifted" = n + 1.5 * 2^52.
OB_AVX2_FN inline __m256d powerOfTwo(__m256d shifted, __m256d magic) noexcept
{
    const __m256i exponent = _mm256_add_epi64(
        _mm256_sub_epi64(_mm256_castpd_si256(shifted), _mm256_castpd_si256(magic)), _mm256_set1_epi64x(1023));
    return _mm256_castsi256_pd(_mm256_slli_epi64(exponent, 52));
}

// e^y - 1 in double, four lanes, for |y| <= 700, with a relative error under 1e-10 everywhere
// (so near 0 as well): y = n ln2 + r, |r| <= ln2 / 2, e^r - 1 = r (1 + r/2 + ... + r^8/9!), then
// 2^n (1 + q) - 1 = (2^n - 1) + 2^n q, whose first part is exact.
OB_AVX2_FN inline __m256d expMinusOneWide(__m256d y) noexcept
{
    const __m256d magic = _mm256_set1_pd(6755399441055744.0); // 1.5 * 2^52: rounds to an integer
    const __m256d shifted = _mm256_fmadd_pd(y, _mm256_set1_pd(1.4426950408889634), magic);
    const __m256d n = _mm256_sub_pd(shifted, magic);
    const __m256d r = _mm256_fnmadd_pd(n, _mm256_set1_pd(0.6931471805599453), y);
    const __m256d r2 = _mm256_mul_pd(r, r);
    const __m256d r4 = _mm256_mul_pd(r2, r2);
    const __m256d a0 = fma4(r, _mm256_set1_pd(0.5), 1.0);
    const __m256d a1 = fma4(r, _mm256_set1_pd(4.1666666666666664e-02), 1.6666666666666666e-01); // 1/4!, 1/3!
    const __m256d a2 = fma4(r, _mm256_set1_pd(1.388888888888889e-03), 8.333333333333333e-03); // 1/6!, 1/5!
    const __m256d a3 = fma4(r, _mm256_set1_pd(2.48015873015873e-05), 1.984126984126984e-04); // 1/8!, 1/7!
    const __m256d b0 = _mm256_fmadd_pd(a1, r2, a0);
    const __m256d a4 = _mm256_fmadd_pd(r2, _mm256_set1_pd(2.7557319223985893e-06), a3); // 1/9!
    const __m256d b1 = _mm256_fmadd_pd(a4, r2, a2);
    const __m256d q = _mm256_mul_pd(r, _mm256_fmadd_pd(b1, r4, b0));
    const __m256d scale = powerOfTwo(shifted, magic);
    return _mm256_fmadd_pd(scale, q, _mm256_sub_pd(scale, _mm256_set1_pd(1.0)));
}

// e^y in double, four lanes, for |y| <= 700: y = n ln2 + r, |r| <= ln2 / 2, Taylor series of
// e^r to r^10 (relative error under 1e-13, far below a float's rounding).
OB_AVX2_FN inline __m256d expWide(__m256d y) noexcept
{
    const __m256d magic = _mm256_set1_pd(6755399441055744.0);
    const __m256d shifted = _mm256_fmadd_pd(y, _mm256_set1_pd(1.4426950408889634), magic);
    const __m256d n = _mm256_sub_pd(shifted, magic);
    const __m256d r = _mm256_fnmadd_pd(n, _mm256_set1_pd(0.6931471805599453), y);
    const __m256d r2 = _mm256_mul_pd(r, r);
    const __m256d r4 = _mm256_mul_pd(r2, r2);
    const __m256d r8 = _mm256_mul_pd(r4, r4);
    const __m256d a0 = fma4(r, _mm256_set1_pd(1.0), 1.0);
    const __m256d a1 = fma4(r, _mm256_set1_pd(1.6666666666666666e-01), 0.5);
    const __m256d a2 = fma4(r, _mm256_set1_pd(8.333333333333333e-03), 4.1666666666666664e-02);
    const __m256d a3 = fma4(r, _mm256_set1_pd(1.984126984126984e-04), 1.388888888888889e-03);
    const __m256d a4 = fma4(r, _mm256_set1_pd(2.7557319223985893e-06), 2.48015873015873e-05);
    const __m256d b0 = _mm256_fmadd_pd(a1, r2, a0);
    const __m256d b1 = _mm256_fmadd_pd(a3, r2, a2);
    const __m256d b2 = fma4(r2, _mm256_set1_pd(2.755731922398589e-07), 0.0); // 1/10!
    const __m256d c0 = _mm256_fmadd_pd(b1, r4, b0);
    const __m256d p = _mm256_fmadd_pd(_mm256_add_pd(a4, b2), r8, c0);
    return _mm256_mul_pd(p, powerOfTwo(shifted, magic));
}

// The kernels below run in several short passes rather than one long one: each step's chain of
// latencies is long (a division, series, conversions), and short chains let the core keep more
// samples in flight.

// 20 log10(env + 1e-9) for gains[], as fastmath::log10Float forms it (its float steps matter: a
// compressor's gain magnifies a level's last bit), with the double ln of the mantissa four wide.
OB_AVX2_FN void levelsAvx2(const float* envs, float* v, int len, Envelope& next) noexcept
{
    const __m256d one = _mm256_set1_pd(1.0);
    Ahead ahead(next);
    for (int i = 0; i < len; i += 4)
    {
        ahead.advance();
        const __m128 x = _mm_add_ps(_mm_loadu_ps(envs + i), _mm_set1_ps(1e-9f));
        // x = 2^k' m with m in [1, 2), or in [1/2, 1) below 1.
        const __m128i xBits = _mm_castps_si128(x);
        const __m128i k = _mm_sub_epi32(_mm_srai_epi32(xBits, 23), _mm_set1_epi32(127));
        const __m128i below = _mm_srli_epi32(k, 31);
        const __m128i mantissa = _mm_or_si128(_mm_and_si128(xBits, _mm_set1_epi32(0x007fffff)),
                                              _mm_slli_epi32(_mm_sub_epi32(_mm_set1_epi32(0x7f), below), 23));
        const __m128 y = _mm_cvtepi32_ps(_mm_add_epi32(k, below));

        // ln m in double: m = 2^e m' with sqrt(1/2) <= m' < sqrt(2), ln m' = 2 atanh(t),
        // t = (m' - 1) / (m' + 1), |t| <= 0.1716, series to t^15.
        const __m128i e = _mm_srai_epi32(_mm_sub_epi32(mantissa, _mm_set1_epi32(0x3f3504f3)), 23);
        const __m256d md = _mm256_cvtps_pd(_mm_castsi128_ps(_mm_sub_epi32(mantissa, _mm_slli_epi32(e, 23))));
        const __m256d t = _mm256_div_pd(_mm256_sub_pd(md, one), _mm256_add_pd(md, one));
        const __m256d z = _mm256_mul_pd(t, t);
        const __m256d z2 = _mm256_mul_pd(z, z);
        const __m256d z4 = _mm256_mul_pd(z2, z2);
        const __m256d a0 = fma4(z, _mm256_set1_pd(1.0 / 5.0), 1.0 / 3.0);
        const __m256d a1 = fma4(z, _mm256_set1_pd(1.0 / 9.0), 1.0 / 7.0);
        const __m256d a2 = fma4(z, _mm256_set1_pd(1.0 / 13.0), 1.0 / 11.0);
        const __m256d a3 = _mm256_fmadd_pd(z2, _mm256_set1_pd(1.0 / 15.0), a2);
        const __m256d p = _mm256_fmadd_pd(a3, z4, _mm256_fmadd_pd(a1, z2, a0));
        const __m256d t2 = _mm256_add_pd(t, t);
        const __m256d lnMd = _mm256_fmadd_pd(_mm256_cvtepi32_pd(e), _mm256_set1_pd(0.6931471805599453),
                                             _mm256_fmadd_pd(_mm256_mul_pd(t2, z), p, t2));
        const __m128 lnM = _mm256_cvtpd_ps(lnMd);

        const __m128 lz = _mm_add_ps(rounded(_mm_mul_ps(y, _mm_set1_ps(7.9034151668e-07f))),
                                     rounded(_mm_mul_ps(_mm_set1_ps(4.3429449201e-01f), lnM)));
        const __m128 log10x = _mm_add_ps(lz, rounded(_mm_mul_ps(y, _mm_set1_ps(3.0102920532e-01f))));
        _mm_storeu_ps(v + i, _mm_mul_ps(_mm_set1_ps(20.0f), log10x));
    }
    ahead.save(next);
}

// Levels to gains in place: over and the exp as the formulas have them.
OB_AVX2_FN void gainsAvx2(float* v, int len, const Shape& s, Envelope& next) noexcept
{
    const __m128 slope = _mm_set1_ps(s.slope), gainScale = _mm_set1_ps(s.gainScale);
    Ahead ahead(next);
    for (int i = 0; i < len; i += 4)
    {
        ahead.advance();
        const __m128 level = _mm_loadu_ps(v + i);
        const __m128 above = _mm_cmpgt_ps(level, _mm_set1_ps(-18.0f));
        const __m128 over = _mm_and_ps(above, _mm_mul_ps(_mm_add_ps(level, _mm_set1_ps(18.0f)), slope));
        const __m128 arg = _mm_mul_ps(_mm_mul_ps(gainScale, over), _mm_set1_ps(0.115129254758358f));
        _mm_storeu_ps(v + i, _mm256_cvtpd_ps(expWide(_mm256_cvtps_pd(arg))));
    }
    ahead.save(next);
}

// Both channels of four samples times their compressor gains.
OB_AVX2_FN inline void applyGain(__m128& l, __m128& r, const float* gains) noexcept
{
    const __m128 gain = _mm_loadu_ps(gains);
    l = _mm_mul_ps(l, gain);
    r = _mm_mul_ps(r, gain);
}

// Applies the gains and keeps e^2|k v| - 1 of each result for the saturator (|k v| limited to 20,
// where tanh is 1 in float long since).
template <bool gainOn>
OB_AVX2_FN void gainAndExpAvx2(float* L, float* R, const float* gains, double* eL, double* eR, int len,
                               const Shape& s, Envelope& next) noexcept
{
    const __m128 k = _mm_set1_ps(s.k), sign = _mm_set1_ps(-0.0f);
    const __m256d limit = _mm256_set1_pd(20.0);
    Ahead ahead(next);
    for (int i = 0; i < len; i += 4)
    {
        ahead.advance();
        __m128 l = _mm_loadu_ps(L + i), r = _mm_loadu_ps(R + i);
        if (gainOn)
        {
            applyGain(l, r, gains + i);
            _mm_storeu_ps(L + i, l);
            _mm_storeu_ps(R + i, r);
        }
        const __m256d al = _mm256_min_pd(_mm256_cvtps_pd(_mm_andnot_ps(sign, _mm_mul_ps(k, l))), limit);
        const __m256d ar = _mm256_min_pd(_mm256_cvtps_pd(_mm_andnot_ps(sign, _mm_mul_ps(k, r))), limit);
        _mm256_storeu_pd(eL + i, expMinusOneWide(_mm256_add_pd(al, al)));
        _mm256_storeu_pd(eR + i, expMinusOneWide(_mm256_add_pd(ar, ar)));
    }
    ahead.save(next);
}

// tanh(k v) = (e^2|kv| - 1) / (e^2|kv| + 1) with one division for both sides, rounded to float and
// given the sign of v; then the blend and the trim.
OB_AVX2_FN void saturateAvx2(float* L, float* R, const double* eL, const double* eR, int len, const Shape& s,
                             Envelope& next) noexcept
{
    const __m128 dirt = _mm_set1_ps(s.dirt), norm = _mm_set1_ps(s.norm), trim = _mm_set1_ps(s.trim);
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m256d two = _mm256_set1_pd(2.0);
    Ahead ahead(next);
    for (int i = 0; i < len; i += 4)
    {
        ahead.advance();
        const __m256d el = _mm256_loadu_pd(eL + i), er = _mm256_loadu_pd(eR + i);
        const __m256d dl = _mm256_add_pd(el, two), dr = _mm256_add_pd(er, two);
        const __m256d inv = _mm256_div_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(dl, dr));
        const __m128 l = _mm_loadu_ps(L + i), r = _mm_loadu_ps(R + i);
        const __m128 tl = _mm_or_ps(_mm256_cvtpd_ps(_mm256_mul_pd(_mm256_mul_pd(el, dr), inv)), _mm_and_ps(sign, l));
        const __m128 tr = _mm_or_ps(_mm256_cvtpd_ps(_mm256_mul_pd(_mm256_mul_pd(er, dl), inv)), _mm_and_ps(sign, r));
        const __m128 diffL = _mm_sub_ps(rounded(_mm_mul_ps(tl, norm)), l);
        const __m128 diffR = _mm_sub_ps(rounded(_mm_mul_ps(tr, norm)), r);
        _mm_storeu_ps(L + i, _mm_mul_ps(_mm_add_ps(l, rounded(_mm_mul_ps(dirt, diffL))), trim));
        _mm_storeu_ps(R + i, _mm_mul_ps(_mm_add_ps(r, rounded(_mm_mul_ps(dirt, diffR))), trim));
    }
    ahead.save(next);
}

// No saturation: the gain, then the blend with no dirt (+ 0 keeps the sign rule of the full
// expression) and the trim.
template <bool gainOn>
OB_AVX2_FN void trimAvx2(float* L, float* R, const float* gains, int len, const Shape& s, Envelope& next) noexcept
{
    const __m128 trim = _mm_set1_ps(s.trim), zero = _mm_setzero_ps();
    Ahead ahead(next);
    for (int i = 0; i < len; i += 4)
    {
        ahead.advance();
        __m128 l = _mm_loadu_ps(L + i), r = _mm_loadu_ps(R + i);
        if (gainOn)
            applyGain(l, r, gains + i);
        _mm_storeu_ps(L + i, _mm_mul_ps(_mm_add_ps(l, zero), trim));
        _mm_storeu_ps(R + i, _mm_mul_ps(_mm_add_ps(r, zero), trim));
    }
    ahead.save(next);
}

// len a multiple of 4, at most kChunk.
void shapeAvx2(float* L, float* R, const float* envs, int len, const Shape& s, bool gainOn, bool dirtOn,
               Envelope& next) noexcept
{
    const int passes = (gainOn ? 2 : 0) + (dirtOn ? 2 : 1);
    const int groups = passes * (len / 4);
    next.perGroup = groups > 0 ? (next.end - next.pos + groups - 1) / groups : 0;
    alignas(32) float gains[kChunk];
    if (gainOn)
    {
        levelsAvx2(envs, gains, len, next);
        gainsAvx2(gains, len, s, next);
    }
    if (dirtOn)
    {
        alignas(32) double eL[kChunk], eR[kChunk];
        if (gainOn)
            gainAndExpAvx2<true>(L, R, gains, eL, eR, len, s, next);
        else
            gainAndExpAvx2<false>(L, R, gains, eL, eR, len, s, next);
        saturateAvx2(L, R, eL, eR, len, s, next);
    }
    else if (gainOn)
        trimAvx2<true>(L, R, gains, len, s, next);
    else
        trimAvx2<false>(L, R, gains, len, s, next);
}
#endif

// Gain and saturation in branch-free passes the compiler vectorises for the baseline CPU.
void shapeBaseline(float* L, float* R, const float* envs, int len, const Shape& s, bool gainOn, bool dirtOn) noexcept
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

// Gain and saturation of one chunk; the next chunk's envelope runs along where the CPU allows.
void shape(float* L, float* R, const float* envs, int len, const Shape& s, bool gainOn, bool dirtOn,
           [[maybe_unused]] Envelope& next) noexcept
{
#if OB_DYN_AVX2
    if (wide::available())
    {
        const int wide = len & ~3;
        shapeAvx2(L, R, envs, wide, s, gainOn, dirtOn, next);
        shapeScalar(L + wide, R + wide, envs + wide, len - wide, s, gainOn, dirtOn);
        return;
    }
#endif
    shapeBaseline(L, R, envs, len, s, gainOn, dirtOn);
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
    const auto finite = [](const Biquad& f) { return std::isfinite(f.z1) && std::isfinite(f.z2); };
    if (!std::isfinite(env) || !finite(hp[0]) || !finite(hp[1]) || !finite(lp[0]) || !finite(lp[1]))
    {
        for (auto* f : { &hp[0], &hp[1], &lp[0], &lp[1] })
            f->reset();
        env = 0.0f;
    }
    if (n < 1)
        return 0.0f;

    const float ch = p.character;
    Shape s;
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
    const bool dirtOn = s.dirt != 0.0f;

    // Filters, drive and peaks of one chunk.
    float peaks[kChunk];
    const auto prepareChunk = [&](int start) {
        const int len = std::min(kChunk, n - start);
        float* L = left + start;
        float* R = right + start;
        if (hpOn && lpOn)
            filterPair<true, true>(hp, lp, L, R, len);
        else if (hpOn)
            filterPair<true, false>(hp, lp, L, R, len);
        else if (lpOn)
            filterPair<false, true>(hp, lp, L, R, len);
        for (int i = 0; i < len; ++i)
        {
            L[i] *= pre;
            R[i] *= pre;
            peaks[i] = std::max(std::fabs(L[i]), std::fabs(R[i]));
        }
        return len;
    };

    // The envelope runs sample by sample; everything after it depends only on the envelope and
    // the sample, so it runs in vectorised passes, during which the next chunk's envelope runs.
    float envs[2][kChunk];
    Envelope next;
    next.attack = envAttack;
    next.release = envRelease;
    next.peaks = peaks;
    env = envelopeRun(env, peaks, envs[0], prepareChunk(0), envAttack, envRelease);
    float maxEnv = 0.0f;
    for (int start = 0, c = 0; start < n; start += kChunk, ++c)
    {
        const int len = std::min(kChunk, n - start);
        const float* current = envs[c & 1];
        next.envs = envs[(c + 1) & 1];
        next.pos = next.end = 0;
        next.e = env;
        if (start + kChunk < n)
            next.end = prepareChunk(start + kChunk);

        const float chunkMax = largest(current, len);
        maxEnv = std::max(maxEnv, chunkMax);
        // Below about -18.4 dB no sample can reach the -18 dB knee, and at all-DIRT nothing is
        // taken off: the gain would be exactly 1 throughout.
        const bool gainOn = chunkMax + 1e-9f >= kKneeGuard && s.slope != 0.0f;
        shape(left + start, right + start, current, len, s, gainOn, dirtOn, next);
        next.finish();
        env = next.e;
    }
    // The over figure grows with the envelope, so the block's largest comes from its peak.
    return s.slope != 0.0f ? overFor(maxEnv, s.slope) : 0.0f;
}

} // namespace ob
