#include "engine/Motion.h"

#include "engine/FastMath.h"
#include "engine/Vectorise.h"

#include <algorithm>
#include <cmath>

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
    return {radius * std::sin(angle), -radius * std::cos(angle)};
}

namespace
{
constexpr int kChunk = 64;

inline double fracSmall(double v) noexcept { return v - fastmath::floorSmall(v); }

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

// std::clamp(v, -1, 1); a NaN gives -1.
inline float unit(float v) noexcept { return std::min(1.0f, std::max(-1.0f, v)); }

// out[i] = clamp(scale * p[i] + centre, -1, 1).
OB_VECTOR_CLONES void place(const float* p, int len, float scale, float centre, float* out) noexcept
{
    for (int i = 0; i < len; ++i)
        out[i] = unit(scale * p[i] + centre);
}

// RAMP from a wrapped phase p: the rise as pathShape() forms it, the fall along the fast cosine
// (within 3e-7 of the library's). Both sides are formed and one is picked, so the loop vectorises.
inline float rampFast(double p) noexcept
{
    const double u = fracSmall(p + 0.25);
    const auto rise = static_cast<float>(2.0 * u / 0.92 - 1.0);
    const float fall = fastmath::cosHalfTurn((u - 0.92) / 0.08);
    return u < 0.92 ? rise : fall;
}

// The point for each phase of a chunk, with `value` the travel shape of an unwrapped phase.
template <typename Value>
OB_INLINE_INTO_CLONES void pathPoints(Path path, Value value, const double* h, int n, float* px, float* py) noexcept
{
    for (int i = 0; i < n; ++i)
        px[i] = value(h[i]);
    if (path == Path::gyrel)
        for (int i = 0; i < n; ++i)
            py[i] = -value(h[i] + 0.25);
    else if (path == Path::figure8)
        for (int i = 0; i < n; ++i)
            py[i] = -value(2.0 * h[i]);
    else
        for (int i = 0; i < n; ++i)
            py[i] = detail::swingDepth(px[i]);
}

// The path's point for the positions of one chunk, in loops free of branches and calls. SMOOTH
// and TRI are pathShape()'s formulas, so the same values; RAMP's fall and SQUARE take the fast
// cosine, sine and tanh (within 3e-7 of pathShape()). The phases here stay below
// fastmath::kPhaseLimit (the caller checks).
OB_VECTOR_CLONES void pathChunk(Path path, Shape shape, const double* h, int n, float* px, float* py) noexcept
{
    if (shape == Shape::triangle)
        pathPoints(
            path, [](double v) noexcept { return detail::triangle(fracSmall(v)); }, h, n, px, py);
    else if (shape == Shape::ramp)
        pathPoints(
            path, [](double v) noexcept { return rampFast(fracSmall(v)); }, h, n, px, py);
    else if (shape == Shape::square)
    {
        const float norm = detail::squareNormaliser();
        pathPoints(
            path, [norm](double v) noexcept { return fastmath::softSquareTurn(v) * norm; }, h, n, px, py);
    }
    else
    {
        // sinTurn() in two passes (fold, then the polynomial); -sinTurn() is sinPi() of the fold.
        float folded[kChunk];
        for (int i = 0; i < n; ++i)
            folded[i] = fastmath::turnFold(h[i]);
        for (int i = 0; i < n; ++i)
            px[i] = -fastmath::sinPi(folded[i]);
        if (path == Path::gyrel || path == Path::figure8)
        {
            for (int i = 0; i < n; ++i)
                folded[i] = fastmath::turnFold(path == Path::gyrel ? h[i] + 0.25 : 2.0 * h[i]);
            for (int i = 0; i < n; ++i)
                py[i] = fastmath::sinPi(folded[i]);
        }
        else
            for (int i = 0; i < n; ++i)
                py[i] = detail::swingDepth(px[i]);
    }
}
} // namespace

namespace
{
enum DetectorMode : int
{
    kDetectCompute = 0,
    kDetectRecord = 1,
    kDetectReplay = 2
};

// What stays fixed for a block: hit detection from the sensitivity, the phase step, where the
// path position starts and which way it runs, the followers' coefficients.
struct BlockSettings
{
    float threshold, ratio, floorDb;
    double dphase;
    int holdoffLength;
    double offset, direction; // H = offset + direction * D; times -1 is the exact negation
    bool followsLevel;
    float fastAttack, fastRelease, levelAttack, levelRelease;
    float slowCoef, hitDecay;
};

// The sample-by-sample state of a block, held in locals so it stays in registers.
struct Running
{
    Biquad hp;
    float fe, se, il, he;
    int ho, hits;
    double ph, ex, abPos, abTo;
};

// Detector and hit test for one sample: the high-passed envelope against its own slow
// average and the absolute threshold, with the hold-off after a hit. Also follows the input
// level. Returns whether the sample is a hit.
template <Trigger Action, int Detector>
inline bool listen(Running& r, const BlockSettings& b, float v, const DetectorTrace& trace, int at) noexcept
{
    if constexpr (Detector == kDetectReplay)
    {
        // OFF never looks at the envelopes; the state itself is adopted after the block.
        if constexpr (Action != Trigger::off)
        {
            r.fe = trace.fast[at];
            r.se = trace.slow[at];
        }
        if (b.followsLevel)
            r.il = trace.level[at];
    }
    else
    {
        // High-passed so low-frequency swells do not read as hits.
        const float e = std::fabs(static_cast<float>(r.hp.process(static_cast<double>(v))));
        r.fe = followStep(r.fe, e, b.fastAttack, b.fastRelease);
        r.se = onePoleStep(r.se, r.fe, b.slowCoef);
        const float a = std::fabs(v);
        r.il = followStep(r.il, a, b.levelAttack, b.levelRelease);
        if constexpr (Detector == kDetectRecord)
        {
            trace.fast[at] = r.fe;
            trace.slow[at] = r.se;
            trace.level[at] = r.il;
        }
    }

    bool hit = false;
    if (r.ho > 0)
        --r.ho;
    else if (Action != Trigger::off && r.fe > b.threshold && r.fe > r.se * b.ratio + 1e-6f)
        hit = true;
    if (hit)
    {
        r.ho = b.holdoffLength;
        ++r.hits;
        r.he = 1.0f;
    }
    else
    {
        r.he *= b.hitDecay;
    }
    return hit;
}

// One sample of the phase and the trigger's action on it; returns the path position H. The
// phase advances by exactly one step on every sample, whatever the trigger does.
// H from the phase and the extra phase.
inline double pathPosition(const BlockSettings& b, double ph, double ex) noexcept
{
    return b.offset + b.direction * (ph + ex);
}

// Whether the extra phase stays as it is for a whole block: then advance() hands back the phase
// alone and H is formed after the sample loop, in a loop of its own that vectorises.
template <Trigger Action> constexpr bool extraStays() noexcept
{
    return Action != Trigger::restart && Action != Trigger::speed && Action != Trigger::ab;
}

// The phase after sample k of a block that started at `first`, for a sample loop that has nothing
// else to do. A product in place of k + 1 sums: it differs from the running sum by under k + 1
// half-steps of a double at that phase (below 1e-10 of a cycle at the longest wrap), far inside
// the position budget.
inline double steppedPhase(double first, double dphase, int k) noexcept
{
    return first + static_cast<double>(k + 1) * dphase;
}

// One sample of the phase and the trigger's action on it; returns H, or the phase alone when
// the extra phase stays.
template <Trigger Action> inline double advance(Running& r, const BlockSettings& b, bool hit) noexcept
{
    if constexpr (Action == Trigger::restart)
    {
        // Back to the start of the path: phase plus extra becomes whole, then this sample's step.
        if (hit)
        {
            const double pos = r.ph + r.ex;
            r.ex -= pos - std::floor(pos);
        }
    }
    r.ph += b.dphase;
    if constexpr (Action == Trigger::ab)
    {
        if (hit)
            r.abTo = r.abTo < 0.25 ? 0.5 : 0.0;
        r.abPos += std::clamp(r.abTo - r.abPos, -b.dphase, b.dphase);
        return b.offset + b.direction * (r.abPos - 0.25);
    }
    if constexpr (Action == Trigger::speed)
    {
        const float speed = 1.0f + 3.0f * r.he;
        if (speed != 1.0f)
            r.ex += static_cast<double>(speed - 1.0f) * b.dphase;
    }
    if constexpr (extraStays<Action>())
        return r.ph;
    return pathPosition(b, r.ph, r.ex);
}

// MANUAL stands at the start of the path; INPUT places the position by the input level:
// quiet at end A, 36 dB above the floor at end B.
void placeByMode(Mode mode, const BlockSettings& b, const float* levels, int len, double* hs) noexcept
{
    for (int i = 0; i < len; ++i)
    {
        double d = 0.0;
        if (mode == Mode::input)
        {
            const float level = 20.0f * std::log10(levels[i] + 1e-9f);
            const float g = std::clamp((level - b.floorDb) / 36.0f, 0.0f, 1.0f);
            d = static_cast<double>(0.5f * g - 0.25f);
        }
        hs[i] = b.offset + (b.direction < 0.0 ? -d : d);
    }
}

// One sample of the output smoothing: sample i of the targets tx/ty into xo/yo.
struct Smoother
{
    float x, y, xCoef, yCoef;

    void step(const float* tx, const float* ty, float* xo, float* yo, int i) noexcept
    {
        x = onePoleStep(x, tx[i], xCoef);
        y = onePoleStep(y, ty[i], yCoef);
        xo[i] = x;
        yo[i] = y;
    }
};
} // namespace

// The DRIFT walk over one chunk: each new whole cycle of H starts a segment from the last
// target to a freshly drawn one; the shape eases along it.
void Motion::driftPoints(Shape shape, const double* hs, int len, float* px, float* py) noexcept
{
    const double q = std::tanh(4.0);
    double eased[kChunk];
    float fromX[kChunk], fromY[kChunk], spanX[kChunk], spanY[kChunk];
    // Segments first (they draw targets in order), then the smooth shape's easing in a pass of
    // its own, which vectorises.
    const bool smoothEase = shape != Shape::triangle && shape != Shape::ramp && shape != Shape::square;
    for (int i = 0; i < len; ++i)
    {
        const double h = hs[i];
        const double fl = detail::floorExact(h);
        const int64_t segment = segmentIndex(fl);
        if (segment != driftSegment)
        {
            driftFrom = driftTo;
            driftTo = drawDriftTarget();
            driftSegment = segment;
        }
        double u = h - fl;
        if (shape == Shape::ramp)
            u = u * u;
        else if (shape == Shape::square)
            u = 0.5 + 0.5 * std::tanh(8.0 * (u - 0.5)) / q;
        eased[i] = u;
        fromX[i] = driftFrom.x;
        fromY[i] = driftFrom.y;
        spanX[i] = driftTo.x - driftFrom.x;
        spanY[i] = driftTo.y - driftFrom.y;
    }
    if (smoothEase)
        for (int i = 0; i < len; ++i)
            eased[i] = static_cast<double>(fastmath::halfCosineEase(eased[i]));
    for (int i = 0; i < len; ++i)
    {
        px[i] = static_cast<float>(static_cast<double>(fromX[i]) + eased[i] * static_cast<double>(spanX[i]));
        py[i] = static_cast<float>(static_cast<double>(fromY[i]) + eased[i] * static_cast<double>(spanY[i]));
    }
}

// One call's arguments. smooth false: xs, ys get the targets (placeTargets()).
struct Motion::Call
{
    const PannerParams& p;
    const float* in;
    int n;
    float* xs;
    float* ys;
    const DetectorTrace& trace;
    const MotionAlongside& alongside;
    bool smooth;
};

// One block, chunk by chunk, in the processing order: listen and advance the phase sample by
// sample (the previous chunk's output smoothing rides along in the same loop, and so does a
// motion alongside's: their chains are independent of the detector's, so the core runs them
// in the time the longest takes), then the position along the path, the point on the path,
// and the smoothing targets. Built twice like the vector loops: the wide build rounds alike
// (no fused multiply-adds here) and its three-operand instructions need fewer register copies.
template <Trigger Action, int Detector> OB_VECTOR_CLONES void Motion::run(const Call& call) noexcept
{
    const PannerParams& p = call.p;
    const DetectorTrace& trace = call.trace;
    const int n = call.n;
    const float s = p.sens;
    BlockSettings b;
    b.threshold = std::pow(10.0f, ((1.0f - s) * 40.0f - 62.0f) / 20.0f);
    b.ratio = 3.2f * (1.0f - s) + 1.3f;
    b.floorDb = (1.0f - s) * 40.0f - 60.0f;
    b.dphase = phaseStep(p.rate, sampleRate);
    b.holdoffLength = static_cast<int>(0.07 * sampleRate);
    b.offset = static_cast<double>(p.offset);
    b.direction = p.reverse ? -1.0 : 1.0;
    b.followsLevel = p.mode == Mode::input;
    b.fastAttack = fastAttack;
    b.fastRelease = fastRelease;
    b.levelAttack = levelAttack;
    b.levelRelease = levelRelease;
    b.slowCoef = slowCoef;
    b.hitDecay = hitDecay;

    const bool drift = p.path == Path::drift;
    // The chunked path evaluation wraps phases with a shortcut that needs them below 2^50;
    // anything beyond (an absurd phase from the owner) takes the plain per-sample route.
    const double reach = std::fabs(phase) + std::fabs(extraPhase) + std::fabs(b.offset)
                         + 4.0 * std::fabs(b.dphase) * static_cast<double>(n) + 2.0;
    const bool chunked = !drift && reach < fastmath::kPhaseLimit;
    const float amp = p.mode == Mode::manual ? 0.0f : 1.0f;

    Running r{trigHp, fastEnv, slowEnv, inputLevel, hitEnv, holdoff, 0, phase, extraPhase, abPosition, abTarget};
    const double firstPhase = phase;
    // A replayed detector that OFF never reads and that gives no level: the samples need not be
    // looked at.
    const bool deaf = Detector == kDetectReplay && Action == Trigger::off && !b.followsLevel;
    Smoother smooth{xState, yState, xCoef, yCoef};
    Motion* other = call.alongside.motion;
    Smoother otherSmooth{};
    if (other != nullptr)
        otherSmooth = {other->xState, other->yState, other->xCoef, other->yCoef};
    double hs[kChunk];
    float levels[kChunk], hitEnvs[kChunk], pxs[kChunk], pys[kChunk];
    float targetX[2][kChunk], targetY[2][kChunk]; // smoothing targets of this chunk and the previous one
    int current = 0, prevLen = 0;

    for (int start = 0; start < n; start += kChunk)
    {
        const int len = std::min(kChunk, n - start);
        const float* src = call.in + start;
        const float* pX = targetX[1 - current];
        const float* pY = targetY[1 - current];
        float* xo = call.xs + start - prevLen;
        float* yo = call.ys + start - prevLen;

        // Every chunk but the last is whole, so the previous one is at least as long. The other
        // motion's targets are all there already: its smoothing takes this chunk's samples.
        const auto listenChunk = [&](auto withOther) noexcept
        {
            float* ox = nullptr; // no motion alongside: no positions of its own either
            float* oy = nullptr;
            if constexpr (decltype(withOther)::value)
            {
                ox = call.alongside.xs + start;
                oy = call.alongside.ys + start;
            }
            if (deaf)
            {
                // Nothing to hear: no hit can come, and the hit envelope only decays (or stays 0).
                r.ho = std::max(r.ho - len, 0);
                if (r.he != 0.0f)
                    for (int i = 0; i < len; ++i)
                        r.he *= b.hitDecay;
                for (int i = 0; i < len; ++i)
                {
                    if (prevLen > 0)
                        smooth.step(pX, pY, xo, yo, i);
                    if constexpr (decltype(withOther)::value)
                        otherSmooth.step(ox, oy, ox, oy, i);
                }
                return;
            }
            for (int i = 0; i < len; ++i)
            {
                const bool hit = listen<Action, Detector>(r, b, src[i], trace, start + i);
                levels[i] = r.il;
                if constexpr (Action == Trigger::depth)
                    hitEnvs[i] = r.he;
                hs[i] = advance<Action>(r, b, hit);
                if (prevLen > 0)
                    smooth.step(pX, pY, xo, yo, i);
                if constexpr (decltype(withOther)::value)
                    otherSmooth.step(ox, oy, ox, oy, i);
            }
        };
        if (other != nullptr)
            listenChunk(std::true_type{});
        else
            listenChunk(std::false_type{});
        for (int i = len; i < prevLen; ++i)
            smooth.step(pX, pY, xo, yo, i);
        if (deaf)
            for (int i = 0; i < len; ++i)
                hs[i] = pathPosition(b, steppedPhase(firstPhase, b.dphase, start + i), r.ex);
        else if constexpr (extraStays<Action>())
            for (int i = 0; i < len; ++i)
                hs[i] = pathPosition(b, hs[i], r.ex);

        if (p.mode == Mode::manual || p.mode == Mode::input)
            placeByMode(p.mode, b, levels, len, hs);

        if (drift)
            driftPoints(p.shape, hs, len, pxs, pys);
        else if (chunked)
            pathChunk(p.path, p.shape, hs, len, pxs, pys);
        else
            for (int i = 0; i < len; ++i)
            {
                const PathPoint pt = detail::pathShapeInline(p.path, p.shape, hs[i]);
                pxs[i] = pt.x;
                pys[i] = pt.y;
            }

        // Scaled around the centre and limited; DEPTH shrinks the motion between hits. Without
        // smoothing the targets are the output.
        float* tX = call.smooth ? targetX[current] : call.xs + start;
        float* tY = call.smooth ? targetY[current] : call.ys + start;
        if constexpr (Action == Trigger::depth)
        {
            for (int i = 0; i < len; ++i)
            {
                const float m = amp * (0.12f + 0.88f * hitEnvs[i]);
                tX[i] = unit(m * p.width * pxs[i] + p.center);
                tY[i] = unit(m * p.depth * pys[i] + p.front_back);
            }
        }
        else
        {
            // amp * 1 is amp: the scale is the same constant for the whole chunk.
            place(pxs, len, amp * p.width, p.center, tX);
            place(pys, len, amp * p.depth, p.front_back, tY);
        }
        if (call.smooth)
        {
            prevLen = len;
            current = 1 - current;
        }
    }
    for (int i = 0; i < prevLen; ++i)
        smooth.step(targetX[1 - current], targetY[1 - current], call.xs + n - prevLen, call.ys + n - prevLen, i);

    xState = smooth.x;
    yState = smooth.y;
    if (other != nullptr)
    {
        other->xState = otherSmooth.x;
        other->yState = otherSmooth.y;
    }
    trigHp = r.hp;
    fastEnv = r.fe;
    slowEnv = r.se;
    inputLevel = r.il;
    hitEnv = r.he;
    holdoff = r.ho;
    hitCount += r.hits;
    phase = deaf ? steppedPhase(firstPhase, b.dphase, n - 1) : r.ph;
    extraPhase = r.ex;
    abPosition = r.abPos;
    abTarget = r.abTo;
}

template <Trigger Action> void Motion::runWith(const Call& call) noexcept
{
    if (call.trace.fast == nullptr)
        run<Action, kDetectCompute>(call);
    else if (call.trace.replay)
        run<Action, kDetectReplay>(call);
    else
        run<Action, kDetectRecord>(call);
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
                                && std::isfinite(hitEnv) && trigHp.finite();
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
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2 && a.z1 == b.z1 && a.z2 == b.z2
           && fastEnv == o.fastEnv && slowEnv == o.slowEnv && inputLevel == o.inputLevel && fastAttack == o.fastAttack
           && fastRelease == o.fastRelease && slowCoef == o.slowCoef && levelAttack == o.levelAttack
           && levelRelease == o.levelRelease;
}

void Motion::adoptDetectorState(const Motion& o) noexcept
{
    trigHp = o.trigHp;
    trigHpHz = o.trigHpHz;
    fastEnv = o.fastEnv;
    slowEnv = o.slowEnv;
    inputLevel = o.inputLevel;
}

void Motion::dispatch(const Call& call) noexcept
{
    setTriggerFilter(call.p.trig_hp);
    recoverNonFinite(); // a motion alongside has done so in its placeTargets()

    switch (call.p.trigger)
    {
        case Trigger::restart:
            runWith<Trigger::restart>(call);
            break;
        case Trigger::ab:
            runWith<Trigger::ab>(call);
            break;
        case Trigger::speed:
            runWith<Trigger::speed>(call);
            break;
        case Trigger::depth:
            runWith<Trigger::depth>(call);
            break;
        case Trigger::off:
            runWith<Trigger::off>(call);
            break;
        default:
            runWith<static_cast<Trigger>(-1)>(call);
            break; // unknown: detects hits, acts like OFF
    }

    // Keep the phases small enough that a cycle's fraction stays precise in long sessions.
    if (phase > kPhaseWrapLimit)
        phase -= std::floor(phase);
    if (std::fabs(extraPhase) > kPhaseWrapLimit)
        extraPhase -= std::floor(extraPhase);
}

void Motion::process(const PannerParams& p, const float* in, int n, float* xs, float* ys, const DetectorTrace& trace,
                     const MotionAlongside& alongside) noexcept
{
    dispatch({p, in, n, xs, ys, trace, alongside, true});
}

void Motion::placeTargets(const PannerParams& p, const float* in, int n, float* xs, float* ys,
                          const DetectorTrace& trace) noexcept
{
    dispatch({p, in, n, xs, ys, trace, {}, false});
}

} // namespace ob
