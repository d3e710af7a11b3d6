#include "engine/Motion.h"

#include <algorithm>
#include <cmath>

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

void Motion::process(const PannerParams& p, const float* in, int n, float* xs, float* ys) noexcept
{
    if (p.trig_hp != trigHpHz)
    {
        trigHp.setHighPass(static_cast<double>(p.trig_hp), sampleRate);
        trigHpHz = p.trig_hp;
    }

    const float s = p.sens;
    const float threshold = std::pow(10.0f, ((1.0f - s) * 40.0f - 62.0f) / 20.0f);
    const float ratio = 3.2f * (1.0f - s) + 1.3f;
    const float floorDb = (1.0f - s) * 40.0f - 60.0f;
    const double dphase = p.rate / sampleRate;
    const int holdoffLength = static_cast<int>(0.07 * sampleRate);
    const double q = std::tanh(4.0);

    const int trigger = p.trigger;
    const int mode = p.mode;
    const bool drift = p.path == kPathDrift;

    for (int i = 0; i < n; ++i)
    {
        // Detector: high-passed so low-frequency swells do not read as hits.
        const double h = trigHp.process(static_cast<double>(in[i]));
        const float e = std::fabs(static_cast<float>(h));
        fastEnv = (fastEnv - e) * (e > fastEnv ? fastAttack : fastRelease) + e;
        slowEnv = (slowEnv - fastEnv) * slowCoef + fastEnv;

        const float a = std::fabs(in[i]);
        inputLevel = (inputLevel - a) * (a > inputLevel ? levelAttack : levelRelease) + a;

        bool hit = false;
        if (holdoff > 0)
            --holdoff;
        else if (trigger != kTrigOff && fastEnv > threshold && fastEnv > slowEnv * ratio + 1e-6f)
            hit = true;

        if (hit)
        {
            holdoff = holdoffLength;
            ++hitCount;
            hitEnv = 1.0f;
        }
        else
        {
            hitEnv *= hitDecay;
        }

        switch (trigger)
        {
            case kTrigAB:
            {
                if (hit)
                    abTarget = abTarget < 0.25 ? 0.5 : 0.0;
                phase += dphase;
                abPosition += std::clamp(abTarget - abPosition, -dphase, dphase);
                break;
            }
            case kTrigRestart:
                if (hit)
                {
                    const double pos = phase + extraPhase;
                    extraPhase -= pos - std::floor(pos);
                }
                phase += dphase;
                break;
            case kTrigSpeed:
            {
                phase += dphase;
                const float speed = 1.0f + 3.0f * hitEnv;
                if (speed != 1.0f)
                    extraPhase += static_cast<double>(speed - 1.0f) * dphase;
                break;
            }
            default:
                phase += dphase;
                break;
        }

        double d = 0.0;
        float amp = 1.0f;
        if (mode == kModeManual)
        {
            amp = 0.0f;
        }
        else if (mode == kModeInput)
        {
            const float level = 20.0f * std::log10(inputLevel + 1e-9f);
            const float g = std::clamp((level - floorDb) / 36.0f, 0.0f, 1.0f);
            d = static_cast<double>(0.5f * g - 0.25f);
        }
        else
        {
            d = trigger == kTrigAB ? abPosition - 0.25 : phase + extraPhase;
        }

        const float depthFactor = trigger == kTrigDepth ? 0.12f + 0.88f * hitEnv : 1.0f;

        if (p.reverse)
            d = -d;
        const double hpos = static_cast<double>(p.offset) + d;

        PathPoint pt;
        if (drift)
        {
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
                case kShapeTriangle: break;
                case kShapeRamp: u = u * u; break;
                case kShapeSquare: u = 0.5 + 0.5 * std::tanh(8.0 * (u - 0.5)) / q; break;
                default: u = 0.5 - 0.5 * std::cos(kPi * u); break;
            }
            const float dx = driftTo.x - driftFrom.x;
            const float dy = driftTo.y - driftFrom.y;
            pt.x = static_cast<float>(static_cast<double>(driftFrom.x) + u * static_cast<double>(dx));
            pt.y = static_cast<float>(static_cast<double>(driftFrom.y) + u * static_cast<double>(dy));
        }
        else
        {
            pt = detail::pathShapeInline(p.path, p.shape, hpos);
        }

        const float m = amp * depthFactor;
        const float x = std::clamp(m * p.width * pt.x + p.center, -1.0f, 1.0f);
        const float y = std::clamp(m * p.depth * pt.y + p.front_back, -1.0f, 1.0f);
        xState = (xState - x) * xCoef + x;
        yState = (yState - y) * yCoef + y;
        xs[i] = xState;
        ys[i] = yState;
    }

    // Keep the phases small enough that a cycle's fraction stays precise in long sessions.
    if (phase > kPhaseWrapLimit)
        phase -= std::floor(phase);
    if (std::fabs(extraPhase) > kPhaseWrapLimit)
        extraPhase -= std::floor(extraPhase);
}

} // namespace ob
