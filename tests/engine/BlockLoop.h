#pragma once

// The engine's part of one plug-in block, as the processor runs it (ob::Engine::process: input
// gain, detector, motion, spatializers, direct copy, dynamics and the level sum), with the
// settings the tests and benchmarks share.

#include "engine/Engine.h"

#include <algorithm>

namespace obtest
{

// inR may be null for a mono input. The host is stopped unless `song` says otherwise.
inline ob::BlockResult runBlock(ob::Engine& e, const ob::Params& P, const float* inL, const float* inR, int n,
                                float* outL, float* outR, const ob::Transport& song = {})
{
    return e.process(P, song, inL, inR, n, outL, outR);
}

// Plug-in defaults in engine units: Panner 1 Swing in Sync at full level, Panner 2 (Gyrel) and
// the direct signal silent, dynamics off.
inline ob::Params defaultParams()
{
    ob::Params P;
    for (int i = 0; i < 2; ++i)
    {
        auto& q = P.panner[i];
        q.mode = ob::Mode::sync;
        q.path = i == 0 ? ob::Path::swing : ob::Path::gyrel;
        q.shape = ob::Shape::smooth;
        q.rate = i == 0 ? 0.5 : 0.25; // 1 bar and 2 bars at 120 bpm
        q.width = i == 0 ? 0.8f : 0.6f;
        q.depth = 0.6f;
        q.mod_delay = 2.0f;
        q.sens = 0.5f;
        q.trig_hp = 120.0f;
    }
    P.dyn_place = ob::DynPlace::off;
    P.drive = 6.0f;
    P.character = -0.4f;
    P.level_p1 = 1.0f;
    P.level_p2 = 0.0f;
    P.level_direct = 0.0f;
    return P;
}

// Stereo input, both panners audible on different paths, distance, pre-delay and mod delay,
// SPEED trigger, dynamics on the output.
inline ob::Params heavyParams()
{
    ob::Params P = defaultParams();
    for (int i = 0; i < 2; ++i)
    {
        auto& q = P.panner[i];
        q.mode = ob::Mode::free;
        q.rate = i == 0 ? 1.3 : 0.7;
        q.path = i == 0 ? ob::Path::figure8 : ob::Path::gyrel;
        q.distance = 0.5f;
        q.predelay = 20.0f;
        q.mod_delay = 10.0f;
        q.trigger = ob::Trigger::speed;
    }
    P.dyn_place = ob::DynPlace::output;
    P.level_p2 = 0.7f;
    P.level_direct = 0.25f;
    return P;
}

// The costliest factory preset's settings, "Tremolo Pan Eighths": the defaults with Panner 1
// swinging on SQUARE at 1/8 (4 cycles a second at 120 bpm), wide and flat.
inline ob::Params tremoloParams()
{
    ob::Params P = defaultParams();
    auto& q = P.panner[0];
    q.shape = ob::Shape::square;
    q.rate = 4.0;
    q.width = 0.9f;
    q.depth = 0.0f;
    return P;
}

} // namespace obtest
