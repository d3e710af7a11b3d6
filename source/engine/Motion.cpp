#include "engine/Motion.h"

#include "engine/FastMath.h"
#include "engine/Vectorise.h"

#include <algorithm>
#include <cmath>
#include <cstring>


namespace ob
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;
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

inline double fracSmall(double v) noexcept { return v - fastmath::floorSmall(v); }

// out[i] = clamp(scale * p[i] + centre, -1, 1).
OB_VECTOR_CLONES void place(const float* p, int len, float scale, float centre, float* out) noexcept
{
    for (int i = 0; i < len; ++i)
        out[i] = std::min(std::max(scale * p[i] + centre, -1.0f), 1.0f);
}

// The path's point for the positions of one chunk, shape by shape, in loops free of branches
// and calls where the shape allows. The same formulas as pathShape(), so the same values; the
// phases here stay below fastmath::kPhaseLimit (the caller checks).
OB_VECTOR_CLONES void pathChunk(Path path, Shape shape, const double* h, int n, float* px, float* py) noexcept
{
    const bool gyrel = path == Path::gyrel, figure8 = path == Path::figure8;
    if (shape == Shape::triangle)
    {
        const auto tri = [](double v) noexcept { return detail::triangle(fracSmall(v)); };
        for (int i = 0; i < n; ++i)
            px[i] = tri(h[i]);
        if (gyrel)
            for (int i = 0; i < n; ++i)
                py[i] = -tri(h[i] + 0.25);
        else if (figure8)
            for (int i = 0; i < n; ++i)
                py[i] = -tri(2.0 * h[i]);
    }
    else if (shape == Shape::ramp || shape == Shape::square)
    {
        for (int i = 0; i < n; ++i)
        {
            const PathPoint pt = detail::pathShapeInline(path, shape, h[i]);
            px[i] = pt.x;
            py[i] = pt.y;
        }
        return;
    }
    else
    {
        for (int i = 0; i < n; ++i)
            px[i] = fastmath::sinTurn(h[i]);
        if (gyrel)
            for (int i = 0; i < n; ++i)
                py[i] = -fastmath::sinTurn(h[i] + 0.25);
        else if (figure8)
            for (int i = 0; i < n; ++i)
                py[i] = -fastmath::sinTurn(2.0 * h[i]);
    }
    if (!gyrel && !figure8)
        for (int i = 0; i < n; ++i)
            py[i] = detail::swingDepth(px[i]);
}
} // namespace

namespace
{
enum DetectorMode : int { kDetectCompute = 0, kDetectRecord = 1, kDetectReplay = 2 };
}

template <Trigger Action, int Detector>
void Motion::run(const PannerParams& p, const float* in, int n, float* xs, float* ys,
                 const DetectorTrace& trace) noexcept
{
    const float s = p.sens;
    const float threshold = std::pow(10.0f, ((1.0f - s) * 40.0f - 62.0f) / 20.0f);
    const float ratio = 3.2f * (1.0f - s) + 1.3f;
    const float floorDb = (1.0f - s) * 40.0f - 60.0f;
    const double dphase = p.rate / sampleRate;
    const int holdoffLength = static_cast<int>(0.07 * sampleRate);
    const double q = std::tanh(4.0);

    const Mode mode = p.mode;
    const bool followsLevel = mode == Mode::input;
    const bool drift = p.path == Path::drift;
    const double offset = static_cast<double>(p.offset);
    // Where along the path for SYNC and FREE, formed as each sample's phase is: H = offset + D,
    // or offset + -D in reverse (times -1 is the exact negation).
    const double direction = p.reverse ? -1.0 : 1.0;
    // The chunked path evaluation wraps phases with a shortcut that needs them below 2^50;
    // anything beyond (an absurd phase from the owner) takes the plain per-sample route.
    const double reach = std::fabs(phase) + std::fabs(extraPhase) + std::fabs(offset)
                         + 4.0 * std::fabs(dphase) * static_cast<double>(n) + 2.0;
    const bool chunked = !drift && reach < fastmath::kPhaseLimit;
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
                if constexpr (Action != Trigger::off)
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
            else if (Action != Trigger::off && fe > threshold && fe > se * ratio + 1e-6f)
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
            if constexpr (Action == Trigger::depth)
                hitEnvs[i] = he;

            if constexpr (Action == Trigger::ab)
            {
                if (hit)
                    abTo = abTo < 0.25 ? 0.5 : 0.0;
                ph += dphase;
                abPos += std::clamp(abTo - abPos, -dphase, dphase);
                hs[i] = offset + direction * (abPos - 0.25);
            }
            else if constexpr (Action == Trigger::restart)
            {
                if (hit)
                {
                    const double pos = ph + ex;
                    ex -= pos - std::floor(pos);
                }
                ph += dphase;
                hs[i] = offset + direction * (ph + ex);
            }
            else if constexpr (Action == Trigger::speed)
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
        if (mode == Mode::manual || mode == Mode::input)
        {
            for (int i = 0; i < len; ++i)
            {
                double d = 0.0;
                if (mode == Mode::input)
                {
                    const float level = 20.0f * std::log10(levels[i] + 1e-9f);
                    const float g = std::clamp((level - floorDb) / 36.0f, 0.0f, 1.0f);
                    d = static_cast<double>(0.5f * g - 0.25f);
                }
                hs[i] = offset + (p.reverse ? -d : d);
            }
        }
        const float amp = mode == Mode::manual ? 0.0f : 1.0f;
        if constexpr (Action == Trigger::depth)
            for (int i = 0; i < len; ++i)
                amps[i] = amp * (0.12f + 0.88f * hitEnvs[i]);

        if (drift)
        {
            // Segments first (they draw targets in order), then the smooth shape's easing in a
            // pass of its own, which vectorises.
            const bool smoothEase = p.shape != Shape::triangle && p.shape != Shape::ramp && p.shape != Shape::square;
            for (int i = 0; i < len; ++i)
            {
                const double hpos = hs[i];
                const double fl = detail::floorExact(hpos);
                // Bounded so an absurd phase set by the owner cannot overflow the segment index.
                const auto segment = static_cast<int64_t>(std::clamp(fl, -kSegmentLimit, kSegmentLimit));
                if (segment != driftSegment)
                {
                    driftFrom = driftTo;
                    driftTo = drawDriftTarget();
                    driftSegment = segment;
                }
                double u = hpos - fl;
                switch (p.shape)
                {
                    case Shape::triangle: break;
                    case Shape::ramp: u = u * u; break;
                    case Shape::square: u = 0.5 + 0.5 * std::tanh(8.0 * (u - 0.5)) / q; break;
                    default: break;
                }
                ds[i] = u;
                fromX[i] = driftFrom.x;
                fromY[i] = driftFrom.y;
                spanX[i] = driftTo.x - driftFrom.x;
                spanY[i] = driftTo.y - driftFrom.y;
            }
            if (smoothEase)
                for (int i = 0; i < len; ++i)
                    ds[i] = static_cast<double>(fastmath::halfCosineEase(ds[i]));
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
        if constexpr (Action == Trigger::depth)
        {
            for (int i = 0; i < len; ++i)
            {
                const float m = amps[i];
                tX[i] = std::clamp(m * widthX * pxs[i] + cx, -1.0f, 1.0f);
                tY[i] = std::clamp(m * depthY * pys[i] + cy, -1.0f, 1.0f);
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

template <Trigger Action>
void Motion::runWith(const PannerParams& p, const float* in, int n, float* xs, float* ys,
                     const DetectorTrace& trace) noexcept
{
    if (trace.fast == nullptr)
        run<Action, kDetectCompute>(p, in, n, xs, ys, trace);
    else if (trace.replay)
        run<Action, kDetectReplay>(p, in, n, xs, ys, trace);
    else
        run<Action, kDetectRecord>(p, in, n, xs, ys, trace);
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

    switch (p.trigger)
    {
        case Trigger::restart: runWith<Trigger::restart>(p, in, n, xs, ys, trace); break;
        case Trigger::ab: runWith<Trigger::ab>(p, in, n, xs, ys, trace); break;
        case Trigger::speed: runWith<Trigger::speed>(p, in, n, xs, ys, trace); break;
        case Trigger::depth: runWith<Trigger::depth>(p, in, n, xs, ys, trace); break;
        case Trigger::off: runWith<Trigger::off>(p, in, n, xs, ys, trace); break;
        default: runWith<static_cast<Trigger>(-1)>(p, in, n, xs, ys, trace); break; // unknown: detects hits, acts like OFF
    }

    // Keep the phases small enough that a cycle's fraction stays precise in long sessions.
    if (phase > kPhaseWrapLimit)
        phase -= std::floor(phase);
    if (std::fabs(extraPhase) > kPhaseWrapLimit)
        extraPhase -= std::floor(extraPhase);
}

} // namespace ob
