#pragma once

#include "engine/Dynamics.h"
#include "engine/Motion.h"
#include "engine/Params.h"
#include "engine/Spatializer.h"

#include <vector>

namespace ob
{

// What one block hands back to its caller. The positions point into the engine and stay valid
// until its next process() or prepare().
struct BlockResult
{
    const float* x[2]{}; // each panner's positions, one per sample of the block
    const float* y[2]{};
    int hits[2]{};            // hits counted so far; a linked Panner 2 shows Panner 1's
    float reductionDb = 0.0f; // the dynamics' gain reduction, 0 when the stage is off
};

// Everything of the signal path that lives from block to block: two motion generators, two
// spatializers, the dynamics stage, four smoothed gains and the scratch buffers of one block.
// process() runs the engine's whole part of a block; the processor adds what lies around it.
//
// Contract:
//  - prepare() resets every module for the rate, sizes the scratch buffers for blockSize and
//    leaves the gains to be primed from the next block's parameters. Hit counts survive it.
//  - Nothing allocates after prepare() unless a block is longer than any before it.
class Engine
{
public:
    Engine() = default;

    void prepare(double newSampleRate, int blockSize);

    // The engine's whole part of one block: the lock to the song position, input gain, detector,
    // both motions (or the link mirror), both spatializers (a silent panner only keeps its
    // state), direct copy, dynamics where p.dyn_place says, and the level sum into wetL/wetR.
    // dryR is null for a mono input. Grows the scratch buffers when n exceeds them. A NaN or
    // infinite input sample is taken as silence, so finite input always gives finite states.
    BlockResult process(const Params& p, const Transport& song, const float* dryL, const float* dryR, int n,
                        float* wetL, float* wetR) noexcept;

    // A block nobody hears (the plug-in is bypassed): the motions run exactly as in process() and
    // the spatializers' delay lines keep taking the input, so the next process() carries on as if
    // it had rendered all along; the level gains follow their targets. The dynamics stage does
    // not run; the next process() starts it afresh rather than from the audio before the pause.
    BlockResult keepTime(const Params& p, const Transport& song, const float* dryL, const float* dryR, int n) noexcept;

private:
    friend struct EngineInternals; // tests that poison a module's state directly

    // Below this, a panner level heading for exactly 0 is snapped to 0.
    static constexpr float kLevelSnap = 0.000001f;

    // Every scratch buffer becomes max(n, 1) samples long and zero.
    void resize(int n);

    // What process() and keepTime() share: the song-position lock, input gain, mono detector
    // signal and both motions. Returns whether the input is stereo.
    bool inputAndMotion(const Params& p, const Transport& song, const float* dryL, const float* dryR, int n) noexcept;

    [[nodiscard]] BlockResult result(const Params& p, float reductionDb) const noexcept;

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

    Motion motion[2]{Motion(Motion::kSeedPanner1), Motion(Motion::kSeedPanner2)};
    double sampleRate = 48000.0;
    float gainCoef = 0.0f;
    float gainInput = 1.0f;
    float gainP1 = 1.0f;
    float gainP2 = 0.0f;
    float gainDirect = 0.0f;
    bool gainsPrimed = false;
    bool dynamicsIdle = false; // keepTime() ran since the dynamics last did
    Spatializer spatializer[2];
    Dynamics dynamics;

    std::vector<float> mono, xs1, ys1, xs2, ys2, pan1L, pan1R, pan2L, pan2R, directL, directR, inL, inR;
    // Panner 1's detector values, for Panner 2 when its detector is in the same state.
    std::vector<float> detFast, detSlow, detLevel;
};

} // namespace ob
