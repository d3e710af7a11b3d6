#include "engine/Engine.h"
#include "engine/Link.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ob
{

void Engine::prepare(double newSampleRate, int blockSize)
{
    sampleRate = newSampleRate;
    motion[0].prepare(sampleRate, Motion::kSeedPanner1);
    motion[1].prepare(sampleRate, Motion::kSeedPanner2);
    spatializer[0].prepare(sampleRate);
    spatializer[1].prepare(sampleRate);
    dynamics.prepare(sampleRate);
    resize(blockSize);
    gainCoef = static_cast<float>(std::exp(-1.0 / (0.02 * sampleRate))); // 20 ms
    gainsPrimed = false;
    dynamicsIdle = false;
}

void Engine::resize(int n)
{
    const auto size = static_cast<size_t>(std::max(n, 1));
    for (auto* buffer : {&mono, &xs1, &ys1, &xs2, &ys2, &pan1L, &pan1R, &pan2L, &pan2R, &directL, &directR, &inL, &inR,
                         &detFast, &detSlow, &detLevel})
        buffer->assign(size, 0.0f);
}

namespace
{
// A NaN or an infinity (in the input, or from a gain on an absurd sample) counts as silence.
inline float finiteOrSilence(float v) noexcept { return std::fabs(v) <= std::numeric_limits<float>::max() ? v : 0.0f; }

// out = g1 * a + g2 * b + gd * d (without the b term when b is null), the level sum's order.
void sumSettled(float* out, const float* a, const float* b, const float* d, float g1, float g2, float gd,
                int n) noexcept
{
    if (b == nullptr)
        for (int i = 0; i < n; ++i)
            out[i] = g1 * a[i] + gd * d[i];
    else
        for (int i = 0; i < n; ++i)
            out[i] = g1 * a[i] + g2 * b[i] + gd * d[i];
}
} // namespace

bool Engine::inputAndMotion(const Params& P, const Transport& song, const float* dryL, const float* dryR,
                            int n) noexcept
{
    if (static_cast<size_t>(n) > mono.size())
        resize(n); // allocates: only when the host breaks its announced block size
    primeGains(P);

    // While the host plays, Sync follows the song position exactly, so a looped song restarts
    // the path; what RESTART and SPEED added stays on top.
    if (song.playing)
        for (int i = 0; i < 2; ++i)
            if (P.panner[i].mode == Mode::sync)
                motion[i].phase = song.ppq / P.panner[i].beats;

    const bool stereo = dryR != nullptr;
    float* l = inL.data();
    float* r = inR.data();
    if (stepGain(gainInput, P.input) == gainInput)
    {
        // A smoothed gain that maps onto itself stays there all block: same samples, no recursion.
        const float g = gainInput;
        for (int i = 0; i < n; ++i)
            l[i] = finiteOrSilence(dryL[i] * g);
        if (stereo)
            for (int i = 0; i < n; ++i)
                r[i] = finiteOrSilence(dryR[i] * g);
    }
    else
    {
        float g = gainInput;
        for (int i = 0; i < n; ++i)
        {
            g = stepGain(g, P.input);
            l[i] = finiteOrSilence(dryL[i] * g);
            if (stereo)
                r[i] = finiteOrSilence(dryR[i] * g);
        }
        gainInput = g;
    }
    if (stereo)
        for (int i = 0; i < n; ++i)
            mono[static_cast<size_t>(i)] = (l[i] + r[i]) * 0.5f;
    else
        std::copy_n(l, n, mono.data());

    // Both motions hear the same mono signal: when their detectors are in the same state (same
    // high-pass, same history) Panner 2 replays Panner 1's detector values.
    motion[0].setTriggerFilter(P.panner[0].trig_hp);
    if (!P.link)
        motion[1].setTriggerFilter(P.panner[1].trig_hp);
    const bool shareDetector = !P.link && motion[1].detectorMatches(motion[0]);
    DetectorTrace trace;
    if (shareDetector)
        trace = {detFast.data(), detSlow.data(), detLevel.data(), false};
    // Panner 2 only reads the envelopes when it listens for hits, and the level in INPUT mode;
    // otherwise Panner 1 need not write them (Panner 2 still adopts the detector state).
    const bool traceRead = P.panner[1].trigger != Trigger::off || P.panner[1].mode == Mode::input;
    // When Panner 2 needs nothing of this block from Panner 1, it goes first and leaves its
    // smoothing to ride along in Panner 1's sample loop, which the detector's filter paces.
    const bool alongside = !P.link && shareDetector && !traceRead;
    if (alongside)
    {
        trace.replay = true;
        motion[1].placeTargets(P.panner[1], mono.data(), n, xs2.data(), ys2.data(), trace);
    }
    motion[0].process(P.panner[0], mono.data(), n, xs1.data(), ys1.data(), traceRead ? trace : DetectorTrace{},
                      alongside ? MotionAlongside{&motion[1], xs2.data(), ys2.data()} : MotionAlongside{});
    if (P.link)
    {
        // Panner 2 mirrors Panner 1 (the editor's sphere draws it by the same function).
        const auto pivot = mirrorPivot(P.panner[0]);
        for (int i = 0; i < n; ++i)
        {
            const auto s = static_cast<size_t>(i);
            const auto q = linkMirror(pivot, {xs1[s], ys1[s]});
            xs2[s] = q.x;
            ys2[s] = q.y;
        }
    }
    else
    {
        if (!alongside)
        {
            trace.replay = true;
            motion[1].process(P.panner[1], mono.data(), n, xs2.data(), ys2.data(), trace);
        }
        if (shareDetector)
            motion[1].adoptDetectorState(motion[0]);
    }

    return stereo;
}

BlockResult Engine::process(const Params& P, const Transport& song, const float* dryL, const float* dryR, int n,
                            float* wetL, float* wetR) noexcept
{
    if (n <= 0)
        return {};
    if (dynamicsIdle)
    {
        // Its envelope and filters describe the audio before the pause: start them afresh.
        dynamics.prepare(sampleRate);
        dynamicsIdle = false;
    }
    const bool stereo = inputAndMotion(P, song, dryL, dryR, n);
    const float* l = inL.data();
    const float* r = inR.data();

    // Panner 1's output still feeds the dynamics' envelope and filters when the stage sits on it.
    const bool silent1 = pannerSilent(0, P) && P.dyn_place != DynPlace::panner1;
    const bool silent2 = pannerSilent(1, P);
    std::fill_n(pan1L.data(), n, 0.0f);
    std::fill_n(pan1R.data(), n, 0.0f);
    if (!silent2) // a silent Panner 2 adds nothing, and the level sum never reads it
    {
        std::fill_n(pan2L.data(), n, 0.0f);
        std::fill_n(pan2R.data(), n, 0.0f);
    }

    const float* list[] = {l, stereo ? r : l};
    const int k = stereo ? 2 : 1;
    spatializer[0].process(list, k, n, xs1.data(), ys1.data(), P.panner[0], pan1L.data(), pan1R.data(), silent1);
    spatializer[1].process(list, k, n, xs2.data(), ys2.data(), settingsOf(P, 1), pan2L.data(), pan2R.data(), silent2);

    // The direct signal is the input itself, copied only when the dynamics work on it in place.
    const float* dirL = list[0];
    const float* dirR = list[1];
    float reduction = 0.0f;
    if (P.dyn_place == DynPlace::panner1)
        reduction = dynamics.process(pan1L.data(), pan1R.data(), n, P);
    else if (P.dyn_place == DynPlace::direct)
    {
        std::copy_n(list[0], n, directL.data());
        std::copy_n(list[1], n, directR.data());
        reduction = dynamics.process(directL.data(), directR.data(), n, P);
        dirL = directL.data();
        dirR = directR.data();
    }

    // Silent panners add exactly 0; skipping their terms changes no sample.
    float g1 = gainP1, g2 = gainP2, gd = gainDirect;
    const float* p1L = pan1L.data();
    const float* p1R = pan1R.data();
    const float* p2L = pan2L.data();
    const float* p2R = pan2R.data();
    const bool gainsSettled =
        stepLevel(g1, P.level_p1) == g1 && stepLevel(g2, P.level_p2) == g2 && stepGain(gd, P.level_direct) == gd;
    // One channel per loop: with both in one, the compiler would need more overlap checks
    // between the eight streams than it is willing to make, and would not vectorise.
    if (gainsSettled)
    {
        sumSettled(wetL, p1L, silent2 ? nullptr : p2L, dirL, g1, g2, gd, n);
        sumSettled(wetR, p1R, silent2 ? nullptr : p2R, dirR, g1, g2, gd, n);
    }
    else if (silent2)
    {
        for (int i = 0; i < n; ++i)
        {
            g1 = stepLevel(g1, P.level_p1);
            gd = stepGain(gd, P.level_direct);
            wetL[i] = g1 * p1L[i] + gd * dirL[i];
            wetR[i] = g1 * p1R[i] + gd * dirR[i];
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            g1 = stepLevel(g1, P.level_p1);
            g2 = stepLevel(g2, P.level_p2);
            gd = stepGain(gd, P.level_direct);
            wetL[i] = g1 * p1L[i] + g2 * p2L[i] + gd * dirL[i];
            wetR[i] = g1 * p1R[i] + g2 * p2R[i] + gd * dirR[i];
        }
    }
    gainP1 = g1;
    gainP2 = g2;
    gainDirect = gd;

    if (P.dyn_place == DynPlace::output)
        reduction = dynamics.process(wetL, wetR, n, P);

    return result(P, reduction);
}

BlockResult Engine::result(const Params& P, float reductionDb) const noexcept
{
    BlockResult out;
    out.x[0] = xs1.data();
    out.y[0] = ys1.data();
    out.x[1] = xs2.data();
    out.y[1] = ys2.data();
    out.hits[0] = motion[0].hitCount;
    out.hits[1] = P.link ? motion[0].hitCount : motion[1].hitCount;
    out.reductionDb = reductionDb;
    return out;
}

BlockResult Engine::keepTime(const Params& P, const Transport& song, const float* dryL, const float* dryR,
                             int n) noexcept
{
    if (n <= 0)
        return {};
    const bool stereo = inputAndMotion(P, song, dryL, dryR, n);
    const float* list[] = {inL.data(), stereo ? inR.data() : inL.data()};
    const int k = stereo ? 2 : 1;
    spatializer[0].process(list, k, n, xs1.data(), ys1.data(), P.panner[0], nullptr, nullptr, true);
    spatializer[1].process(list, k, n, xs2.data(), ys2.data(), settingsOf(P, 1), nullptr, nullptr, true);
    for (int i = 0; i < n; ++i)
    {
        gainP1 = stepLevel(gainP1, P.level_p1);
        gainP2 = stepLevel(gainP2, P.level_p2);
        gainDirect = stepGain(gainDirect, P.level_direct);
    }
    dynamicsIdle = true;
    return result(P, 0.0f);
}

} // namespace ob
