#include "engine/Motion.h"

#include "engine/FastMath.h"
#include "engine/Wide.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace ob
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
constexpr double kPhaseWrapLimit = 1000000.0;
constexpr double kSegmentLimit = 1.0e18;
} // namespace

Motion::Motion(uint32_t seed) noexcept { prepare(48000.0, seed); }

void Motion::prepare(double newSampleRate, uint32_t seed) noexcept
{
    sampleRate = newSampleRate;
    phase = extraPhase = abPosition = abTarget = 0.0;
    fastEnv = slowEnv = inputLevel = hitEnv = 0.0f;
    holdoff = 0;
    xState = yState = 0.0f;

    fastAttack = onePoleCoef(0.0008, sampleRate);
    fastRelease = onePoleCoef(0.03, sampleRate);
    slowCoef = onePoleCoef(0.12, sampleRate);
    levelAttack = onePoleCoef(0.012, sampleRate);
    levelRelease = onePoleCoef(0.25, sampleRate);
    hitDecay = onePoleCoef(0.6, sampleRate);
    xCoef = yCoef = onePoleCoef(0.006, sampleRate);

    trigHp.setHighPass(120.0, sampleRate);
    trigHp.reset();
    trigHpHz = -1.0f; // the first block takes its frequency from the parameters

    rng = seed;
    driftFrom = {};
    driftTo = drawDriftTarget();
    driftSegment = 0;
}

PathPoint Motion::drawDriftTarget() noexcept
{
    const uint32_t s1 = 1664525u * rng + 1013904223u;
    const uint32_t s2 = 1664525u * s1 + 1013904223u;
    rng = s2;
    const float a = static_cast<float>((s1 >> 8) & 0xFFFFu) / 65535.0f;
    const auto angle = static_cast<float>(static_cast<double>(a) * kTwoPi);
    const float r = static_cast<float>((s2 >> 8) & 0xFFFFu) / 65535.0f;
    const float radius = 0.35f + 0.65f * std::sqrt(r);
    return { radius * std::sin(angle), -radius * std::cos(angle) };
}

namespace
{
constexpr int kChunk = 64;

// Largest magnitude a path position may reach for the shortcut floor below (2^50).
constexpr double kFastFloorLimit = 1125899906842624.0;

// floor(v) for |v| < 2^51 without a conversion: adding and removing 1.5 * 2^52 rounds v to an
// integer; stepping down where that went up gives floor exactly. Vectorises.
inline double floorSmall(double v) noexcept
{
    constexpr double magic = 6755399441055744.0;
    const double r = (v + magic) - magic;
    return r > v ? r - 1.0 : r;
}

inline double fracSmall(double v) noexcept { return v - floorSmall(v); }

// The whole-cycle index of a DRIFT segment. Bounded so an absurd phase set by the owner
// cannot overflow it; a NaN (which passes any clamp) reads as segment 0.
inline int64_t segmentIndex(double fl) noexcept
{
    if (!(fl == fl))
        return 0;
    return static_cast<int64_t>(std::clamp(fl, -kSegmentLimit, kSegmentLimit));
}

// Cycles per sample. A rate that is not finite (a host's bad tempo) stands still, and no rate
// may step more than half a cycle, so the phase cannot be carried off to infinity.
inline double phaseStep(double rate, double sampleRate) noexcept
{
    const double step = rate / sampleRate;
    return std::isfinite(step) ? std::clamp(step, -0.5, 0.5) : 0.0;
}

inline double sinTurn(double t) noexcept { return fastmath::sinZeroToTwoPi(kTwoPi * t); }

#if defined(__SSE2__) || defined(_M_X64)
// Two lanes of sinTurn(fracSmall(v)): the same operations in the same order per lane as the
// scalar functions, so the same results, with the fold's choices as bit masks (the compiler
// turns the scalar form into nested blends and the vector extensions into scalar moves).
inline __m128d sinTurnOfFrac2(__m128d v) noexcept
{
    const __m128d magic = _mm_set1_pd(6755399441055744.0);
    const __m128d r = _mm_sub_pd(_mm_add_pd(v, magic), magic);
    const __m128d up = _mm_cmpgt_pd(r, v);
    const __m128d t = _mm_sub_pd(v, _mm_sub_pd(r, _mm_and_pd(up, _mm_set1_pd(1.0))));

    const __m128d x = _mm_mul_pd(_mm_set1_pd(kTwoPi), t);
    const __m128d past = _mm_cmpgt_pd(x, _mm_set1_pd(fastmath::kHalfPi));
    const __m128d last = _mm_cmpgt_pd(x, _mm_set1_pd(3.0 * fastmath::kHalfPi));
    const __m128d middle = _mm_andnot_pd(last, past);
    const __m128d folded = _mm_xor_pd(x, _mm_and_pd(middle, _mm_set1_pd(-0.0)));
    const __m128d hi = _mm_or_pd(_mm_and_pd(middle, _mm_set1_pd(fastmath::kPiHi)),
                                 _mm_and_pd(last, _mm_set1_pd(-2.0 * fastmath::kPiHi)));
    const __m128d lo = _mm_or_pd(_mm_and_pd(middle, _mm_set1_pd(fastmath::kPiLo)),
                                 _mm_and_pd(last, _mm_set1_pd(-2.0 * fastmath::kPiLo)));
    const __m128d y = _mm_add_pd(_mm_add_pd(folded, hi), lo);

    const __m128d z = _mm_mul_pd(y, y);
    __m128d p = _mm_set1_pd(1.9572941063391263e-20);
    const double coefs[] = { -8.2206352466243295e-18, 2.8114572543455206e-15, -7.6471637318198164e-13,
                             1.6059043836821613e-10,  -2.5052108385441720e-08, 2.7557319223985893e-06,
                             -1.9841269841269841e-04, 8.3333333333333332e-03,  -1.6666666666666666e-01 };
    for (const double c : coefs)
        p = _mm_add_pd(_mm_mul_pd(p, z), _mm_set1_pd(c));
    return _mm_add_pd(y, _mm_mul_pd(_mm_mul_pd(y, z), p));
}
#endif

// std::clamp(v, -1, 1); a NaN gives -1, as in the vector form below.
inline float unit(float v) noexcept { return std::min(1.0f, std::max(-1.0f, v)); }

// out[i] = clamp(scale * p[i] + centre, -1, 1), four at a time: the compiler's own version
// of this loop came out two lanes wide, with blends for the limits.
inline void place(const float* p, int len, float scale, float centre, float* out) noexcept
{
    int i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128 s = _mm_set1_ps(scale), c = _mm_set1_ps(centre);
    const __m128 lo = _mm_set1_ps(-1.0f), hi = _mm_set1_ps(1.0f);
    for (; i + 4 <= len; i += 4)
        _mm_storeu_ps(out + i, _mm_min_ps(_mm_max_ps(_mm_add_ps(_mm_mul_ps(s, _mm_loadu_ps(p + i)), c), lo), hi));
#endif
    for (; i < len; ++i)
        out[i] = unit(scale * p[i] + centre);
}

// The phase wraps below, for one double or (SSE2) two.
inline double add(double v, double c) noexcept { return v + c; }
inline double mul(double c, double v) noexcept { return c * v; }
#if defined(__SSE2__) || defined(_M_X64)
inline __m128d add(__m128d v, double c) noexcept { return _mm_add_pd(v, _mm_set1_pd(c)); }
inline __m128d mul(double c, __m128d v) noexcept { return _mm_mul_pd(_mm_set1_pd(c), v); }
#endif

// Shape values of one wrapped-phase stream; `Wrap` forms the phase to wrap from h.
template <typename Wrap>
void smoothChunk(const double* h, int n, float* out, float sign, Wrap wrap) noexcept
{
    int i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128 signs = _mm_set1_ps(sign);
    for (; i + 2 <= n; i += 2)
    {
        const __m128 f = _mm_mul_ps(_mm_cvtpd_ps(sinTurnOfFrac2(wrap(_mm_loadu_pd(h + i)))), signs);
        _mm_storel_pi(reinterpret_cast<__m64*>(out + i), f);
    }
#endif
    for (; i < n; ++i)
        out[i] = sign * static_cast<float>(sinTurn(fracSmall(wrap(h[i]))));
}

template <typename Wrap>
void triangleChunk(const double* h, int n, float* out, float sign, Wrap wrap) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const double t = fracSmall(wrap(h[i]));
        const double rise = 4.0 * t, fall = 2.0 - 4.0 * t, back = 4.0 * t - 4.0;
        out[i] = sign * static_cast<float>(t < 0.25 ? rise : (t < 0.75 ? fall : back));
    }
}

// The path's point for the positions of one chunk, shape by shape, in loops free of branches
// and calls where the shape allows. Same values as pathShape(): the phase wraps are exact and
// the sines land on the library's float results.
void pathChunk(int path, int shape, const double* h, int n, float* px, float* py) noexcept
{
    const auto same = [](auto v) noexcept { return v; };
    const auto quarter = [](auto v) noexcept { return add(v, 0.25); };
    const auto twice = [](auto v) noexcept { return mul(2.0, v); };
    if (shape != kShapeTriangle && shape != kShapeRamp && shape != kShapeSquare && wide::available())
    {
        wide::sineTurns(h, n, px, 1.0f, wide::Wrap::same);
        if (path == kPathGyrel)
            wide::sineTurns(h, n, py, -1.0f, wide::Wrap::quarter);
        else if (path == kPathFigure8)
            wide::sineTurns(h, n, py, -1.0f, wide::Wrap::twice);
        else
            for (int i = 0; i < n; ++i)
                py[i] = -0.5f * (1.0f - px[i] * px[i]);
        return;
    }
    if (shape == kShapeSmooth || shape == kShapeTriangle || shape < 0 || shape > kShapeSquare)
    {
        const bool tri = shape == kShapeTriangle;
        if (tri)
            triangleChunk(h, n, px, 1.0f, same);
        else
            smoothChunk(h, n, px, 1.0f, same);
        if (path == kPathGyrel)
            tri ? triangleChunk(h, n, py, -1.0f, quarter) : smoothChunk(h, n, py, -1.0f, quarter);
        else if (path == kPathFigure8)
            tri ? triangleChunk(h, n, py, -1.0f, twice) : smoothChunk(h, n, py, -1.0f, twice);
        else
            for (int i = 0; i < n; ++i)
                py[i] = -0.5f * (1.0f - px[i] * px[i]);
        return;
    }
    if (shape == kShapeSquare)
    {
        const float g = detail::squareNormaliser();
        auto value = [g](double t) noexcept { return static_cast<float>(std::tanh(5.0 * sinTurn(t))) * g; };
        for (int i = 0; i < n; ++i)
        {
            px[i] = value(fracSmall(h[i]));
            if (path == kPathGyrel)
                py[i] = -value(fracSmall(h[i] + 0.25));
            else if (path == kPathFigure8)
                py[i] = -value(fracSmall(2.0 * h[i]));
            else
                py[i] = -0.5f * (1.0f - px[i] * px[i]);
        }
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        const PathPoint pt = detail::pathShapeInline(path, shape, h[i]);
        px[i] = pt.x;
        py[i] = pt.y;
    }
}
} // namespace

namespace
{
enum DetectorMode : int { kDetectCompute = 0, kDetectRecord = 1, kDetectReplay = 2 };
}

template <int Trigger, int Detector>
void Motion::run(const PannerParams& p, const float* in, int n, float* xs, float* ys,
                 const DetectorTrace& trace) noexcept
{
    const float s = p.sens;
    const float threshold = std::pow(10.0f, ((1.0f - s) * 40.0f - 62.0f) / 20.0f);
    const float ratio = 3.2f * (1.0f - s) + 1.3f;
    const float floorDb = (1.0f - s) * 40.0f - 60.0f;
    const double dphase = phaseStep(p.rate, sampleRate);
    const int holdoffLength = static_cast<int>(0.07 * sampleRate);
    const double q = std::tanh(4.0);

    const int mode = p.mode;
    const bool followsLevel = mode == kModeInput;
    const bool drift = p.path == kPathDrift;
    const double offset = static_cast<double>(p.offset);
    // Where along the path for SYNC and FREE, formed as each sample's phase is: H = offset + D,
    // or offset + -D in reverse (times -1 is the exact negation).
    const double direction = p.reverse ? -1.0 : 1.0;
    // The chunked path evaluation wraps phases with a shortcut that needs them below 2^50;
    // anything beyond (an absurd phase from the owner) takes the plain per-sample route.
    const double reach = std::fabs(phase) + std::fabs(extraPhase) + std::fabs(offset)
                         + 4.0 * std::fabs(dphase) * static_cast<double>(n) + 2.0;
    const bool chunked = !drift && reach < kFastFloorLimit;
    const float widthX = p.width, depthY = p.depth;
    // Indexed by "rising": picks a coefficient without a branch.
    const float envCoefs[2] = { fastRelease, fastAttack };
    const float levelCoefs[2] = { levelRelease, levelAttack };

    double hs[kChunk], ds[kChunk];
    float targetX[2][kChunk], targetY[2][kChunk]; // smoothing targets of this chunk and the previous one
    int current = 0, prevLen = 0;
    float xst = xState, yst = yState;
    const float xc = xCoef, yc = yCoef;
    // One step of the output smoothing: sample i of targets tx/ty into xo/yo.
    const auto smoothStep = [&](const float* tx, const float* ty, float* xo, float* yo, int i) noexcept {
        xst = (xst - tx[i]) * xc + tx[i];
        yst = (yst - ty[i]) * yc + ty[i];
        xo[i] = xst;
        yo[i] = yst;
    };
    float amps[kChunk], pxs[kChunk], pys[kChunk], hitEnvs[kChunk], levels[kChunk];
    float fromX[kChunk], fromY[kChunk], spanX[kChunk], spanY[kChunk]; // DRIFT: the segment of each sample

    Biquad hp = trigHp;
    float fe = fastEnv, se = slowEnv, il = inputLevel, he = hitEnv;
    int ho = holdoff;
    double ph = phase, ex = extraPhase, abPos = abPosition, abTo = abTarget;

    for (int start = 0; start < n; start += kChunk)
    {
        const int len = std::min(kChunk, n - start);
        const float* src = in + start;

        // Detector, envelopes and phase: the sample-by-sample part. The previous chunk's
        // smoothing rides along in the same loop: its chains are independent of the detector's,
        // so the core runs both in the time the longer one takes.
        const auto detect = [&](int i) noexcept {
            if constexpr (Detector == kDetectReplay)
            {
                // OFF never looks at the envelopes; the state itself is adopted after the block.
                if constexpr (Trigger != kTrigOff)
                {
                    fe = trace.fast[start + i];
                    se = trace.slow[start + i];
                }
                if (followsLevel)
                {
                    il = trace.level[start + i];
                    levels[i] = il;
                }
            }
            else
            {
                // Detector: high-passed so low-frequency swells do not read as hits.
                const double h = hp.process(static_cast<double>(src[i]));
                const float e = std::fabs(static_cast<float>(h));
                fe = (fe - e) * envCoefs[e > fe ? 1 : 0] + e;
                se = (se - fe) * slowCoef + fe;

                const float a = std::fabs(src[i]);
                il = (il - a) * levelCoefs[a > il ? 1 : 0] + a;
                if constexpr (Detector == kDetectRecord)
                {
                    trace.fast[start + i] = fe;
                    trace.slow[start + i] = se;
                    trace.level[start + i] = il;
                }
            }
            if constexpr (Detector != kDetectReplay)
                levels[i] = il;

            bool hit = false;
            if (ho > 0)
                --ho;
            else if (Trigger != kTrigOff && fe > threshold && fe > se * ratio + 1e-6f)
                hit = true;

            if (hit)
            {
                ho = holdoffLength;
                ++hitCount;
                he = 1.0f;
            }
            else
            {
                he *= hitDecay;
            }
            if constexpr (Trigger == kTrigDepth)
                hitEnvs[i] = he;

            if constexpr (Trigger == kTrigAB)
            {
                if (hit)
                    abTo = abTo < 0.25 ? 0.5 : 0.0;
                ph += dphase;
                abPos += std::clamp(abTo - abPos, -dphase, dphase);
                hs[i] = offset + direction * (abPos - 0.25);
            }
            else if constexpr (Trigger == kTrigRestart)
            {
                if (hit)
                {
                    const double pos = ph + ex;
                    ex -= pos - std::floor(pos);
                }
                ph += dphase;
                hs[i] = offset + direction * (ph + ex);
            }
            else if constexpr (Trigger == kTrigSpeed)
            {
                ph += dphase;
                const float speed = 1.0f + 3.0f * he;
                if (speed != 1.0f)
                    ex += static_cast<double>(speed - 1.0f) * dphase;
                hs[i] = offset + direction * (ph + ex);
            }
            else
            {
                ph += dphase;
                hs[i] = offset + direction * (ph + ex);
            }
        };
        const float* pX = targetX[1 - current];
        const float* pY = targetY[1 - current];
        float* xo = xs + start - prevLen;
        float* yo = ys + start - prevLen;
        if (prevLen == 0)
        {
            for (int i = 0; i < len; ++i)
                detect(i);
        }
        else
        {
            // Every chunk but the last is whole, so the previous one is at least as long.
            for (int i = 0; i < len; ++i)
            {
                detect(i);
                smoothStep(pX, pY, xo, yo, i);
            }
            for (int i = len; i < prevLen; ++i)
                smoothStep(pX, pY, xo, yo, i);
        }

        // MANUAL and INPUT place the position along the path themselves.
        if (mode == kModeManual || mode == kModeInput)
        {
            for (int i = 0; i < len; ++i)
            {
                double d = 0.0;
                if (mode == kModeInput)
                {
                    const float level = 20.0f * std::log10(levels[i] + 1e-9f);
                    const float g = std::clamp((level - floorDb) / 36.0f, 0.0f, 1.0f);
                    d = static_cast<double>(0.5f * g - 0.25f);
                }
                hs[i] = offset + (p.reverse ? -d : d);
            }
        }
        const float amp = mode == kModeManual ? 0.0f : 1.0f;
        if constexpr (Trigger == kTrigDepth)
            for (int i = 0; i < len; ++i)
                amps[i] = amp * (0.12f + 0.88f * hitEnvs[i]);

        if (drift)
        {
            // Segments first (they draw targets in order), then the easing, which for the
            // smooth shape takes a cosine per sample: all of them in one wide pass where the
            // CPU allows.
            const bool wideEase = p.shape != kShapeTriangle && p.shape != kShapeRamp && p.shape != kShapeSquare
                                  && wide::available();
            for (int i = 0; i < len; ++i)
            {
                const double hpos = hs[i];
                const double fl = detail::floorExact(hpos);
                const int64_t segment = segmentIndex(fl);
                if (segment != driftSegment)
                {
                    driftFrom = driftTo;
                    driftTo = drawDriftTarget();
                    driftSegment = segment;
                }
                double u = hpos - fl;
                switch (p.shape)
                {
                    case kShapeTriangle: break;
                    case kShapeRamp: u = u * u; break;
                    case kShapeSquare: u = 0.5 + 0.5 * std::tanh(8.0 * (u - 0.5)) / q; break;
                    default:
                        if (!wideEase)
                            u = 0.5 - 0.5 * std::cos(kPi * u);
                        break;
                }
                ds[i] = u;
                fromX[i] = driftFrom.x;
                fromY[i] = driftFrom.y;
                spanX[i] = driftTo.x - driftFrom.x;
                spanY[i] = driftTo.y - driftFrom.y;
            }
            if (wideEase)
                wide::halfCosineEase(ds, len, ds);
            for (int i = 0; i < len; ++i)
            {
                pxs[i] = static_cast<float>(static_cast<double>(fromX[i]) + ds[i] * static_cast<double>(spanX[i]));
                pys[i] = static_cast<float>(static_cast<double>(fromY[i]) + ds[i] * static_cast<double>(spanY[i]));
            }
        }
        else if (chunked)
        {
            pathChunk(p.path, p.shape, hs, len, pxs, pys);
        }
        else
        {
            for (int i = 0; i < len; ++i)
            {
                const PathPoint pt = detail::pathShapeInline(p.path, p.shape, hs[i]);
                pxs[i] = pt.x;
                pys[i] = pt.y;
            }
        }

        // Scaled and placed (vectorised); smoothed with the next chunk's detector pass.
        const float cx = p.center, cy = p.front_back;
        float* tX = targetX[current];
        float* tY = targetY[current];
        if constexpr (Trigger == kTrigDepth)
        {
            for (int i = 0; i < len; ++i)
            {
                const float m = amps[i];
                tX[i] = unit(m * widthX * pxs[i] + cx);
                tY[i] = unit(m * depthY * pys[i] + cy);
            }
        }
        else
        {
            // amp * 1 is amp: the scale is the same constant for the whole chunk.
            place(pxs, len, amp * widthX, cx, tX);
            place(pys, len, amp * depthY, cy, tY);
        }
        prevLen = len;
        current = 1 - current;
    }
    for (int i = 0; i < prevLen; ++i)
        smoothStep(targetX[1 - current], targetY[1 - current], xs + n - prevLen, ys + n - prevLen, i);
    xState = xst;
    yState = yst;

    trigHp = hp;
    fastEnv = fe;
    slowEnv = se;
    inputLevel = il;
    hitEnv = he;
    holdoff = ho;
    phase = ph;
    extraPhase = ex;
    abPosition = abPos;
    abTarget = abTo;
}

template <int Trigger>
void Motion::runWith(const PannerParams& p, const float* in, int n, float* xs, float* ys,
                     const DetectorTrace& trace) noexcept
{
    if (trace.fast == nullptr)
        run<Trigger, kDetectCompute>(p, in, n, xs, ys, trace);
    else if (trace.replay)
        run<Trigger, kDetectReplay>(p, in, n, xs, ys, trace);
    else
        run<Trigger, kDetectRecord>(p, in, n, xs, ys, trace);
}

void Motion::recoverNonFinite() noexcept
{
    // A phase set from a bad song position restarts the path.
    if (!std::isfinite(phase))
        phase = 0.0;
    if (!std::isfinite(extraPhase))
        extraPhase = 0.0;
    if (!std::isfinite(abPosition))
        abPosition = abTarget = 0.0;
    // Envelopes and filters never forget a NaN or an infinity: they start afresh instead.
    const bool detectorFinite = std::isfinite(fastEnv) && std::isfinite(slowEnv) && std::isfinite(inputLevel)
                                && std::isfinite(hitEnv) && std::isfinite(trigHp.z1) && std::isfinite(trigHp.z2);
    if (!detectorFinite)
    {
        fastEnv = slowEnv = inputLevel = hitEnv = 0.0f;
        trigHp.reset();
    }
    if (!std::isfinite(xState) || !std::isfinite(yState))
        xState = yState = 0.0f;
}

void Motion::setTriggerFilter(float hz) noexcept
{
    if (hz != trigHpHz)
    {
        trigHp.setHighPass(static_cast<double>(hz), sampleRate);
        trigHpHz = hz;
    }
}

bool Motion::detectorMatches(const Motion& o) const noexcept
{
    const Biquad& a = trigHp;
    const Biquad& b = o.trigHp;
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2 && a.z1 == b.z1
           && a.z2 == b.z2 && fastEnv == o.fastEnv && slowEnv == o.slowEnv && inputLevel == o.inputLevel
           && fastAttack == o.fastAttack && fastRelease == o.fastRelease && slowCoef == o.slowCoef
           && levelAttack == o.levelAttack && levelRelease == o.levelRelease;
}

void Motion::adoptDetectorState(const Motion& o) noexcept
{
    trigHp = o.trigHp;
    trigHpHz = o.trigHpHz;
    fastEnv = o.fastEnv;
    slowEnv = o.slowEnv;
    inputLevel = o.inputLevel;
}

void Motion::process(const PannerParams& p, const float* in, int n, float* xs, float* ys,
                     const DetectorTrace& trace) noexcept
{
    setTriggerFilter(p.trig_hp);
    recoverNonFinite();

    switch (p.trigger)
    {
        case kTrigRestart: runWith<kTrigRestart>(p, in, n, xs, ys, trace); break;
        case kTrigAB: runWith<kTrigAB>(p, in, n, xs, ys, trace); break;
        case kTrigSpeed: runWith<kTrigSpeed>(p, in, n, xs, ys, trace); break;
        case kTrigDepth: runWith<kTrigDepth>(p, in, n, xs, ys, trace); break;
        case kTrigOff: runWith<kTrigOff>(p, in, n, xs, ys, trace); break;
        default: runWith<-1>(p, in, n, xs, ys, trace); break; // unknown: detects hits, acts like OFF
    }

    // Keep the phases small enough that a cycle's fraction stays precise in long sessions.
    if (phase > kPhaseWrapLimit)
        phase -= std::floor(phase);
    if (std::fabs(extraPhase) > kPhaseWrapLimit)
        extraPhase -= std::floor(extraPhase);
}

} // namespace ob
