#include "engine/Wide.h"

#include "engine/FastMath.h"

#include <algorithm>
#include <array>
#include <cstddef>

#if OB_WIDE_KERNELS
#include <immintrin.h>
#endif

namespace ob::wide
{

#if OB_WIDE_KERNELS

namespace
{
bool detect() noexcept
{
    __builtin_cpu_init(); // the answer may be asked for before the library's own constructors ran
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

const bool kAvailable = detect();
bool allowed = true;

#define OB_WIDE __attribute__((target("avx2,fma")))

// The kernels below work on K vectors in lockstep, one step for all of them before the next:
// each vector's polynomial is one long chain, and written one after another the chains would
// fill the core's scheduler with waiting steps and run at their latency.
#define OB_EACH _Pragma("GCC unroll 8") for (int k = 0; k < K; ++k)

// Horner's scheme in z with fused steps, highest coefficient first.
template <int K, size_t N>
OB_WIDE inline void horner(const __m256d (&z)[K], const double (&c)[N], __m256d (&p)[K]) noexcept
{
    OB_EACH p[k] = _mm256_set1_pd(c[0]);
    for (size_t j = 1; j < N; ++j)
    {
        const __m256d cj = _mm256_set1_pd(c[j]);
        OB_EACH p[k] = _mm256_fmadd_pd(p[k], z[k], cj);
    }
}

// sin(y) for |y| <= pi/2, in place: fastmath::sinHalfRange's series with fused steps.
template <int K>
OB_WIDE inline void sinHalfRange(__m256d (&y)[K]) noexcept
{
    static constexpr double series[] = { 1.9572941063391263e-20,  -8.2206352466243295e-18, 2.8114572543455206e-15,
                                         -7.6471637318198164e-13, 1.6059043836821613e-10,  -2.5052108385441720e-08,
                                         2.7557319223985893e-06,  -1.9841269841269841e-04, 8.3333333333333332e-03,
                                         -1.6666666666666666e-01 }; // 1/21! ... -1/3!
    __m256d z[K], p[K];
    OB_EACH z[k] = _mm256_mul_pd(y[k], y[k]);
    horner(z, series, p);
    OB_EACH y[k] = _mm256_fmadd_pd(_mm256_mul_pd(y[k], z[k]), p[k], y[k]);
}

// sin(2 pi frac(v)) in place: the exact wrap and fold of fastmath::sinZeroToTwoPi, then its
// series.
template <int K>
OB_WIDE inline void sinTurnOfFrac(__m256d (&v)[K]) noexcept
{
    const __m256d magic = _mm256_set1_pd(6755399441055744.0);
    const __m256d one = _mm256_set1_pd(1.0), twoPi = _mm256_set1_pd(6.283185307179586);
    const __m256d halfPi = _mm256_set1_pd(fastmath::kHalfPi), threeHalfPi = _mm256_set1_pd(3.0 * fastmath::kHalfPi);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d piHi = _mm256_set1_pd(fastmath::kPiHi), minusTwoPiHi = _mm256_set1_pd(-2.0 * fastmath::kPiHi);
    const __m256d piLo = _mm256_set1_pd(fastmath::kPiLo), minusTwoPiLo = _mm256_set1_pd(-2.0 * fastmath::kPiLo);
    OB_EACH
    {
        const __m256d r = _mm256_sub_pd(_mm256_add_pd(v[k], magic), magic);
        const __m256d up = _mm256_cmp_pd(r, v[k], _CMP_GT_OQ);
        const __m256d t = _mm256_sub_pd(v[k], _mm256_sub_pd(r, _mm256_and_pd(up, one)));

        const __m256d x = _mm256_mul_pd(twoPi, t);
        const __m256d past = _mm256_cmp_pd(x, halfPi, _CMP_GT_OQ);
        const __m256d last = _mm256_cmp_pd(x, threeHalfPi, _CMP_GT_OQ);
        const __m256d middle = _mm256_andnot_pd(last, past);
        const __m256d folded = _mm256_xor_pd(x, _mm256_and_pd(middle, sign));
        const __m256d hi = _mm256_or_pd(_mm256_and_pd(middle, piHi), _mm256_and_pd(last, minusTwoPiHi));
        const __m256d lo = _mm256_or_pd(_mm256_and_pd(middle, piLo), _mm256_and_pd(last, minusTwoPiLo));
        v[k] = _mm256_add_pd(_mm256_add_pd(folded, hi), lo);
    }
    sinHalfRange(v);
}

constexpr int kLockstep = 4;                // vectors per step of the kernels below
constexpr int kStepValues = 4 * kLockstep; // values per step

// Runs `step` over n values, kStepValues at a time; the last few go through padded copies, so
// every value takes the same arithmetic. `step(in, outs)` reads kStepValues from in and writes
// as many to each of outs.
template <typename In, typename Out, size_t NumOut, typename Step>
OB_WIDE inline void inSteps(const In* in, int n, const std::array<Out*, NumOut>& outs, const Step& step) noexcept
{
    int i = 0;
    for (; i + kStepValues <= n; i += kStepValues)
    {
        std::array<Out*, NumOut> at;
        for (size_t j = 0; j < NumOut; ++j)
            at[j] = outs[j] + i;
        step(in + i, at);
    }
    if (i < n)
    {
        const int len = n - i;
        alignas(32) In padded[kStepValues] = {};
        alignas(32) Out results[NumOut][kStepValues];
        std::copy_n(in + i, len, padded);
        std::array<Out*, NumOut> at;
        for (size_t j = 0; j < NumOut; ++j)
            at[j] = results[j];
        step(padded, at);
        for (size_t j = 0; j < NumOut; ++j)
            std::copy_n(results[j], len, outs[j] + i);
    }
}

// 0.5 - 0.5 cos(pi u) for u in [0, 1): pi u as std::cos would get it, then cos x as
// sin(pi/2 - x), with pi/2 split so the difference is exact but for the last rounding.
struct HalfCosineEase
{
    OB_WIDE void operator()(const double* u, const std::array<double*, 1>& out) const noexcept
    {
        constexpr int K = kLockstep;
        const __m256d pi = _mm256_set1_pd(3.141592653589793);
        const __m256d halfPiHi = _mm256_set1_pd(0.5 * fastmath::kPiHi);
        const __m256d halfPiLo = _mm256_set1_pd(0.5 * fastmath::kPiLo);
        const __m256d half = _mm256_set1_pd(0.5);
        __m256d y[K];
        OB_EACH y[k] = _mm256_add_pd(_mm256_sub_pd(halfPiHi, _mm256_mul_pd(pi, _mm256_loadu_pd(u + 4 * k))), halfPiLo);
        sinHalfRange(y);
        OB_EACH _mm256_storeu_pd(out[0] + 4 * k, _mm256_sub_pd(half, _mm256_mul_pd(half, y[k])));
    }
};

template <Wrap W>
OB_WIDE inline __m256d wrapped(__m256d h) noexcept
{
    if constexpr (W == Wrap::quarter)
        return _mm256_add_pd(h, _mm256_set1_pd(0.25));
    else if constexpr (W == Wrap::twice)
        return _mm256_mul_pd(_mm256_set1_pd(2.0), h);
    else
        return h;
}

template <Wrap W>
struct SineTurns
{
    float sign;

    OB_WIDE void operator()(const double* h, const std::array<float*, 1>& out) const noexcept
    {
        constexpr int K = kLockstep;
        const __m128 signs = _mm_set1_ps(sign);
        __m256d v[K];
        OB_EACH v[k] = wrapped<W>(_mm256_loadu_pd(h + 4 * k));
        sinTurnOfFrac(v);
        OB_EACH _mm_storeu_ps(out[0] + 4 * k, _mm_mul_ps(_mm256_cvtpd_ps(v[k]), signs));
    }
};

// The pan angle, in float exactly as the spatializer's formula has it (no fused steps here).
OB_WIDE inline __m128 panAngle4(__m128 v) noexcept
{
    const __m128 inside = _mm_mul_ps(
        _mm_add_ps(_mm_mul_ps(_mm_min_ps(v, _mm_set1_ps(1.0f)), _mm_set1_ps(0.9f)), _mm_set1_ps(1.0f)),
        _mm_set1_ps(0.7853982f));
    const __m128 beyond = _mm_cmplt_ps(v, _mm_set1_ps(-1.0f));
    return _mm_blendv_ps(inside, _mm_set1_ps(0.07853984f), beyond);
}

// Constant-power gains: sin and cos of the pan angle (in [0, pi/2]) as fastmath::sinCosQuarter
// forms them, times sqrt2, each rounded to float.
struct PanGains
{
    OB_WIDE void operator()(const float* a, const std::array<float*, 2>& g) const noexcept
    {
        constexpr int K = kLockstep;
        static constexpr double sinSeries[] = { -7.6471637318198164e-13, 1.6059043836821613e-10,
                                                -2.5052108385441720e-08, 2.7557319223985893e-06,
                                                -1.9841269841269841e-04, 8.3333333333333332e-03,
                                                -1.6666666666666666e-01 }; // -1/15! ... -1/3!
        static constexpr double cosSeries[] = { 4.7794773323873853e-14, -1.1470745597729725e-11,
                                                2.0876756987868099e-09, -2.7557319223985888e-07,
                                                2.4801587301587302e-05, -1.3888888888888889e-03,
                                                4.1666666666666664e-02, -0.5 }; // 1/16! ... -1/2!
        const __m256d quarterPiHi = _mm256_set1_pd(0.78539816339744828);
        const __m256d quarterPiLo = _mm256_set1_pd(3.061616997868383e-17);
        __m256d u[K], z[K], sp[K], cp[K];
        OB_EACH
        {
            const __m256d theta = _mm256_cvtps_pd(panAngle4(_mm_loadu_ps(a + 4 * k)));
            u[k] = _mm256_sub_pd(_mm256_sub_pd(theta, quarterPiHi), quarterPiLo);
            z[k] = _mm256_mul_pd(u[k], u[k]);
        }
        horner(z, sinSeries, sp);
        horner(z, cosSeries, cp);
        const __m256d one = _mm256_set1_pd(1.0);
        const __m256d invSqrt2 = _mm256_set1_pd(0.70710678118654757);
        const __m128 root2 = _mm_set1_ps(1.4142135f);
        OB_EACH
        {
            const __m256d sinU = _mm256_fmadd_pd(_mm256_mul_pd(u[k], z[k]), sp[k], u[k]);
            const __m256d cosU = _mm256_fmadd_pd(z[k], cp[k], one);
            const __m128 s = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_add_pd(cosU, sinU), invSqrt2));
            const __m128 c = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_sub_pd(cosU, sinU), invSqrt2));
            _mm_storeu_ps(g[0] + 4 * k, _mm_mul_ps(root2, c));
            _mm_storeu_ps(g[1] + 4 * k, _mm_mul_ps(root2, s));
        }
    }
};

// Lane-wise float arithmetic at either width, so the cubic below is written once.
OB_WIDE inline __m256 vadd(__m256 a, __m256 b) noexcept { return _mm256_add_ps(a, b); }
OB_WIDE inline __m256 vsub(__m256 a, __m256 b) noexcept { return _mm256_sub_ps(a, b); }
OB_WIDE inline __m256 vmul(__m256 a, __m256 b) noexcept { return _mm256_mul_ps(a, b); }
OB_WIDE inline __m256 vset(__m256, float v) noexcept { return _mm256_set1_ps(v); }
OB_WIDE inline __m128 vadd(__m128 a, __m128 b) noexcept { return _mm_add_ps(a, b); }
OB_WIDE inline __m128 vsub(__m128 a, __m128 b) noexcept { return _mm_sub_ps(a, b); }
OB_WIDE inline __m128 vmul(__m128 a, __m128 b) noexcept { return _mm_mul_ps(a, b); }
OB_WIDE inline __m128 vset(__m128, float v) noexcept { return _mm_set1_ps(v); }

// The Catmull-Rom cubic in the spatializer's order of operations, lane by lane.
template <typename V>
OB_WIDE inline V cubic(V sm1, V s0, V s1, V s2, V t) noexcept
{
    const V half = vset(t, 0.5f);
    const V c1 = vmul(half, vsub(s1, sm1));
    const V c2 = vsub(vadd(vsub(sm1, vmul(vset(t, 2.5f), s0)), vmul(vset(t, 2.0f), s1)), vmul(half, s2));
    const V c3 = vadd(vmul(half, vsub(s2, sm1)), vmul(vset(t, 1.5f), vsub(s0, s1)));
    return vadd(vmul(vadd(vmul(vadd(vmul(c3, t), c2), t), c1), t), s0);
}

// Taps of two samples four apart, one per half.
OB_WIDE inline __m256 tapRows(const float* buf, int first, int second) noexcept
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(buf + first)), _mm_loadu_ps(buf + second), 1);
}

OB_WIDE void cubicReadsWide(const float* buf, const int* base, const float* t, int len, float* out) noexcept
{
    int i = 0;
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (; i + 8 <= len; i += 8)
    {
        // A delay that moves by less than a sample per sample mostly reads a sliding window:
        // when the eight start one after another, each tap is one plain load.
        const __m256i starts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i));
        const __m256i window = _mm256_add_epi32(_mm256_set1_epi32(base[i]), steps);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(starts, window)) == -1)
        {
            const float* w = buf + base[i];
            _mm256_storeu_ps(out + i, cubic(_mm256_loadu_ps(w), _mm256_loadu_ps(w + 1), _mm256_loadu_ps(w + 2),
                                            _mm256_loadu_ps(w + 3), _mm256_loadu_ps(t + i)));
            continue;
        }
        // Rows are samples (i ... i+3 in the low half, i+4 ... i+7 in the high half), columns taps.
        const __m256 a = tapRows(buf, base[i], base[i + 4]);
        const __m256 b = tapRows(buf, base[i + 1], base[i + 5]);
        const __m256 c = tapRows(buf, base[i + 2], base[i + 6]);
        const __m256 d = tapRows(buf, base[i + 3], base[i + 7]);
        const __m256 ab0 = _mm256_unpacklo_ps(a, b), cd0 = _mm256_unpacklo_ps(c, d);
        const __m256 ab1 = _mm256_unpackhi_ps(a, b), cd1 = _mm256_unpackhi_ps(c, d);
        const __m256 sm1 = _mm256_shuffle_ps(ab0, cd0, _MM_SHUFFLE(1, 0, 1, 0));
        const __m256 s0 = _mm256_shuffle_ps(ab0, cd0, _MM_SHUFFLE(3, 2, 3, 2));
        const __m256 s1 = _mm256_shuffle_ps(ab1, cd1, _MM_SHUFFLE(1, 0, 1, 0));
        const __m256 s2 = _mm256_shuffle_ps(ab1, cd1, _MM_SHUFFLE(3, 2, 3, 2));
        _mm256_storeu_ps(out + i, cubic(sm1, s0, s1, s2, _mm256_loadu_ps(t + i)));
    }
    for (; i < len; i += 4)
    {
        __m128 sm1 = _mm_loadu_ps(buf + base[i]);
        __m128 s0 = _mm_loadu_ps(buf + base[i + 1]);
        __m128 s1 = _mm_loadu_ps(buf + base[i + 2]);
        __m128 s2 = _mm_loadu_ps(buf + base[i + 3]);
        _MM_TRANSPOSE4_PS(sm1, s0, s1, s2);
        _mm_storeu_ps(out + i, cubic(sm1, s0, s1, s2, _mm_loadu_ps(t + i)));
    }
}
template <Wrap W>
OB_WIDE void sineTurnsWide(const double* h, int n, float* out, float sign) noexcept
{
    inSteps(h, n, std::array<float*, 1>{ out }, SineTurns<W>{ sign });
}

OB_WIDE void panGainsWide(const float* a, int n, float* gL, float* gR) noexcept
{
    inSteps(a, n, std::array<float*, 2>{ gL, gR }, PanGains{});
}

OB_WIDE void halfCosineEaseWide(const double* u, int n, double* out) noexcept
{
    inSteps(u, n, std::array<double*, 1>{ out }, HalfCosineEase{});
}
} // namespace

bool available() noexcept { return kAvailable && allowed; }

void allow(bool wideKernels) noexcept { allowed = wideKernels; }

void sineTurns(const double* h, int n, float* out, float sign, Wrap wrap) noexcept
{
    switch (wrap)
    {
        case Wrap::quarter: sineTurnsWide<Wrap::quarter>(h, n, out, sign); break;
        case Wrap::twice: sineTurnsWide<Wrap::twice>(h, n, out, sign); break;
        default: sineTurnsWide<Wrap::same>(h, n, out, sign); break;
    }
}

void panGains(const float* a, int n, float* gL, float* gR) noexcept { panGainsWide(a, n, gL, gR); }

void cubicReads(const float* buf, const int* base, const float* t, int len, float* out) noexcept
{
    cubicReadsWide(buf, base, t, len, out);
}

void halfCosineEase(const double* u, int n, double* out) noexcept { halfCosineEaseWide(u, n, out); }

#else

bool available() noexcept { return false; }
void allow(bool) noexcept {}
void sineTurns(const double*, int, float*, float, Wrap) noexcept {}
void panGains(const float*, int, float*, float*) noexcept {}
void cubicReads(const float*, const int*, const float*, int, float*) noexcept {}
void halfCosineEase(const double*, int, double*) noexcept {}

#endif

} // namespace ob::wide
