#pragma once

// The engine's part of one plug-in block, as the processor runs it: input gain, detector,
// motion, spatializers, direct copy, dynamics and the level sum. Shared by the engine tests and
// benchmarks so both exercise the modules the way the plug-in does.

#include "engine/Engine.h"

#include <algorithm>

namespace obtest
{

// inR may be null for a mono input. Returns the dynamics' gain reduction (0 when off).
inline float runBlock(ob::Engine& e, const ob::Params& P, const float* inL, const float* inR, int n, float* outL,
                      float* outR)
{
    if (n > static_cast<int>(e.mono.size()))
        e.resize(n);
    e.primeGains(P);

    const bool stereo = inR != nullptr;
    for (int i = 0; i < n; ++i)
    {
        e.gainInput = e.stepGain(e.gainInput, P.input);
        e.inL[i] = inL[i] * e.gainInput;
        if (stereo)
            e.inR[i] = inR[i] * e.gainInput;
    }
    if (stereo)
        for (int i = 0; i < n; ++i)
            e.mono[i] = (e.inL[i] + e.inR[i]) * 0.5f;
    else
        std::copy_n(e.inL.data(), n, e.mono.data());

    std::fill_n(e.pan1L.data(), n, 0.0f);
    std::fill_n(e.pan1R.data(), n, 0.0f);
    std::fill_n(e.pan2L.data(), n, 0.0f);
    std::fill_n(e.pan2R.data(), n, 0.0f);

    e.motion[0].process(P.panner[0], e.mono.data(), n, e.xs1.data(), e.ys1.data());
    if (P.link)
    {
        for (int i = 0; i < n; ++i)
        {
            e.xs2[i] = std::clamp(2.0f * P.panner[0].center - e.xs1[i], -1.0f, 1.0f);
            e.ys2[i] = std::clamp(2.0f * P.panner[0].front_back - e.ys1[i], -1.0f, 1.0f);
        }
    }
    else
    {
        e.motion[1].process(P.panner[1], e.mono.data(), n, e.xs2.data(), e.ys2.data());
    }

    const float* list[] = { e.inL.data(), stereo ? e.inR.data() : e.inL.data() };
    const int k = stereo ? 2 : 1;
    e.spatializer[0].process(list, k, n, e.xs1.data(), e.ys1.data(), P.panner[0], e.pan1L.data(), e.pan1R.data());
    e.spatializer[1].process(list, k, n, e.xs2.data(), e.ys2.data(), P.link ? P.panner[0] : P.panner[1],
                             e.pan2L.data(), e.pan2R.data());

    std::copy_n(e.inL.data(), n, e.directL.data());
    std::copy_n(stereo ? e.inR.data() : e.inL.data(), n, e.directR.data());

    float r = 0.0f;
    if (P.dyn_place == 1)
        r = e.dynamics.process(e.pan1L.data(), e.pan1R.data(), n, P);
    else if (P.dyn_place == 2)
        r = e.dynamics.process(e.directL.data(), e.directR.data(), n, P);

    for (int i = 0; i < n; ++i)
    {
        e.gainP1 = e.stepLevel(e.gainP1, P.level_p1);
        e.gainP2 = e.stepLevel(e.gainP2, P.level_p2);
        e.gainDirect = e.stepGain(e.gainDirect, P.level_direct);
        outL[i] = e.gainP1 * e.pan1L[i] + e.gainP2 * e.pan2L[i] + e.gainDirect * e.directL[i];
        outR[i] = e.gainP1 * e.pan1R[i] + e.gainP2 * e.pan2R[i] + e.gainDirect * e.directR[i];
    }

    if (P.dyn_place == 3)
        r = e.dynamics.process(outL, outR, n, P);
    return r;
}

// Plug-in defaults in engine units: Panner 1 Swing in Sync at full level, Panner 2 (Gyrel) and
// the direct signal silent, dynamics off.
inline ob::Params defaultParams()
{
    ob::Params P;
    for (int i = 0; i < 2; ++i)
    {
        auto& q = P.panner[i];
        q.mode = 0;
        q.path = i == 0 ? 0 : 1;
        q.shape = 0;
        q.rate = i == 0 ? 0.5 : 0.25; // 1 bar and 2 bars at 120 bpm
        q.width = i == 0 ? 0.8f : 0.6f;
        q.depth = 0.6f;
        q.mod_delay = 2.0f;
        q.sens = 0.5f;
        q.trig_hp = 120.0f;
    }
    P.dyn_place = 0;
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
        q.mode = 1;
        q.rate = i == 0 ? 1.3 : 0.7;
        q.path = i == 0 ? 2 : 1; // Figure 8 and Gyrel
        q.distance = 0.5f;
        q.predelay = 20.0f;
        q.mod_delay = 10.0f;
        q.trigger = 3;
    }
    P.dyn_place = 3;
    P.level_p2 = 0.7f;
    P.level_direct = 0.25f;
    return P;
}

} // namespace obtest
