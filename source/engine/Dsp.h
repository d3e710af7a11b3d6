#pragma once

#include <algorithm>
#include <cmath>

namespace ob
{

// One-pole coefficient for a time constant of tau seconds, for onePoleStep.
[[nodiscard]] inline float onePoleCoef(double tau, double sampleRate) noexcept
{
    return static_cast<float>(std::exp(-1.0 / (tau * sampleRate)));
}

// One step of every smoother and follower in the engine: the state moves towards the target,
// keeping the fraction coef of the distance. A state that one step leaves unchanged has settled.
[[nodiscard]] inline float onePoleStep(float state, float target, float coef) noexcept
{
    return (state - target) * coef + target;
}

// One step of a follower that rises with `attack` and falls with `release`, attack <= release:
// the same value as onePoleStep() with the coefficient picked by target > state, since the
// picked step is always the larger of the two (both equal the target when the state does). A
// max, which no compiler turns into a branch that a signal's ups and downs would mispredict, and
// no wait on picking the coefficient first. Rounding never reverses an order, so the larger
// product plus the target is the larger of the two sums: one addition instead of two.
[[nodiscard]] inline float followStep(float state, float target, float attack, float release) noexcept
{
    const float d = state - target;
    return std::max(d * attack, d * release) + target;
}

// followStep() for code built with fused multiply-adds: each sum fuses with its product, which
// makes the chain from one state to the next shorter than the single sum after the max. The
// same value up to the fused rounding.
[[nodiscard]] inline float followStepFused(float state, float target, float attack, float release) noexcept
{
    return std::max(onePoleStep(state, target, attack), onePoleStep(state, target, release));
}

// RBJ cookbook biquad in transposed direct form II, double precision throughout.
// Recomputing the coefficients keeps the state, so a frequency change never clicks.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    // z1 adds the old z2 before the feedback term rather than after: the state's chain from one
    // sample to the next is then three operations long instead of four, and the sum differs from
    // the textbook order by at most an ulp or two of a double (1e-16 relative).
    double process(double v) noexcept
    {
        const double h = b0 * v + z1;
        z1 = (b1 * v + z2) - a1 * h;
        z2 = b2 * v - a2 * h;
        return h;
    }

    void reset() noexcept { z1 = z2 = 0.0; }
    [[nodiscard]] bool finite() const noexcept { return std::isfinite(z1) && std::isfinite(z2); }

    void setHighPass(double hz, double sampleRate) noexcept
    {
        double cw, alpha, a0;
        warp(hz, sampleRate, cw, alpha, a0);
        b0 = (1.0 + cw) / 2.0 / a0;
        b1 = -(1.0 + cw) / a0;
        b2 = b0;
        a1 = -2.0 * cw / a0;
        a2 = (1.0 - alpha) / a0;
    }

    void setLowPass(double hz, double sampleRate) noexcept
    {
        double cw, alpha, a0;
        warp(hz, sampleRate, cw, alpha, a0);
        b0 = (1.0 - cw) / 2.0 / a0;
        b1 = (1.0 - cw) / a0;
        b2 = b0;
        a1 = -2.0 * cw / a0;
        a2 = (1.0 - alpha) / a0;
    }

    void copyCoefficients(const Biquad& o) noexcept
    {
        b0 = o.b0;
        b1 = o.b1;
        b2 = o.b2;
        a1 = o.a1;
        a2 = o.a2;
    }

private:
    // Limited to 10 Hz ... 0.49 * sampleRate so the filter stays stable at any rate; Q = 0.7071.
    static void warp(double hz, double sampleRate, double& cw, double& alpha, double& a0) noexcept
    {
        constexpr double twoPi = 6.283185307179586;
        const double omega = hz < 10.0 ? twoPi * 10.0 : twoPi * std::fmin(0.49 * sampleRate, hz);
        const double w = omega / sampleRate;
        cw = std::cos(w);
        alpha = std::sin(w) / 1.4142;
        a0 = 1.0 + alpha;
    }
};

} // namespace ob
