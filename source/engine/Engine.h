#pragma once

#include "engine/Dynamics.h"
#include "engine/Motion.h"
#include "engine/Params.h"
#include "engine/Spatializer.h"

#include <vector>

namespace ob
{

// Everything of the signal path that lives from block to block: two motion generators, two
// spatializers, the dynamics stage, four smoothed gains and the scratch buffers of one block.
// process() runs the engine's whole part of a block; the processor adds what lies around it.
//
// Contract:
//  - prepare() resets every module for the rate, sizes the scratch buffers for blockSize and
//    leaves the gains to be primed from the next block's parameters (gainsPrimed = false).
//  - resize(n) makes every scratch buffer max(n, 1) samples long and zero; it allocates only
//    when a buffer grows. Nothing else here allocates after prepare().
class Engine
{
public:
    Engine() = default;

    void prepare(double newSampleRate, int blockSize);
    void resize(int n);

    // On the first block after prepare(), jump the four gains to the block's targets so the
    // block plays without a fade from stale values.
    void primeGains(const Params& p) noexcept
    {
        if (gainsPrimed)
            return;
        gainInput = p.input;
        gainP1 = p.level_p1;
        gainP2 = p.level_p2;
        gainDirect = p.level_direct;
        gainsPrimed = true;
    }

    // One per-sample step of a smoothed gain towards its target (20 ms time constant).
    [[nodiscard]] float stepGain(float g, float target) const noexcept { return onePoleStep(g, target, gainCoef); }

    // A panner level heading for exactly 0 lands on 0, so a panner switched off is truly silent.
    [[nodiscard]] float stepLevel(float g, float target) const noexcept
    {
        const float next = stepGain(g, target);
        return next < kLevelSnap && target == 0.0f ? 0.0f : next;
    }

    // True when panner i (0 or 1) is multiplied by exactly 0 on every sample of the block: its
    // smoothed level is 0 and its target is exactly 0, so it cannot move.
    [[nodiscard]] bool pannerSilent(int i, const Params& p) const noexcept
    {
        return i == 0 ? gainP1 == 0.0f && p.level_p1 == 0.0f : gainP2 == 0.0f && p.level_p2 == 0.0f;
    }

    // The engine's whole part of one block: input gain, detector, both motions (or the link
    // mirror), both spatializers (a silent panner only keeps its state), direct copy, dynamics
    // where p.dyn_place says, and the level sum into wetL/wetR. dryR is null for a mono input.
    // Positions are left in xs1/ys1/xs2/ys2 and hit counts in the motions; returns the dynamics'
    // gain reduction (0 when off). Grows the scratch buffers when n exceeds them. A NaN or
    // infinite input sample is taken as silence, so finite input always gives finite states.
    float process(const Params& p, const float* dryL, const float* dryR, int n, float* wetL, float* wetR) noexcept;

    // A block nobody hears (the plug-in is bypassed): the motions run exactly as in process() and
    // the spatializers' delay lines keep taking the input, so the next process() carries on as if
    // it had rendered all along; the level gains follow their targets. The dynamics stage does
    // not run; the next process() starts it afresh rather than from the audio before the pause.
    void keepTime(const Params& p, const float* dryL, const float* dryR, int n) noexcept;

    // Below this, a panner level heading for exactly 0 is snapped to 0.
    static constexpr float kLevelSnap = 0.000001f;

    Motion motion[2]{Motion(Motion::kSeedPanner1), Motion(Motion::kSeedPanner2)};
    double sampleRate = 48000.0;
    float gainCoef = 0.0f;
    float gainInput = 1.0f;
    float gainP1 = 1.0f;
    float gainP2 = 0.0f;
    float gainDirect = 0.0f;
    bool gainsPrimed = false;
    Spatializer spatializer[2];
    Dynamics dynamics;

    bool dynamicsIdle = false; // keepTime() ran since the dynamics last did

    std::vector<float> mono, xs1, ys1, xs2, ys2, pan1L, pan1R, pan2L, pan2R, directL, directR, inL, inR;
    // Panner 1's detector values, for Panner 2 when its detector is in the same state.
    std::vector<float> detFast, detSlow, detLevel;

private:
    // Input gain into inL/inR, the detector signal and both motions (or the link mirror);
    // returns true for a stereo input.
    bool inputAndMotion(const Params& p, const float* dryL, const float* dryR, int n) noexcept;
};

} // namespace ob
