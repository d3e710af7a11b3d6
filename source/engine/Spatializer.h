#pragma once

#include "engine/Params.h"
#include "engine/Vectorise.h"

#include <vector>

namespace ob
{

// Renders one panner: places the input at one position per sample and ADDS the stereo result
// to outL/outR (the caller clears them). Constant-power pan with a margin, interaural delay up
// to 0.66 ms, front/back level, mod delay growing towards the back (the Doppler bend),
// pre-delay, distance (quieter, later, darker, two room reflections) and a per-ear low-pass.
//
// Contract:
//  - Reads in[0] and, when numChannels >= 2, in[1]; a numChannels below 1 is heard as silence.
//  - Reads p.predelay, p.mod_delay and p.distance; the first call after prepare() takes them
//    at once, later changes glide (60 ms, 60 ms, 40 ms).
//  - Before the first prepare() there is no delay line and process() adds nothing.
//  - No allocation or lock in process().
class Spatializer
{
public:
    Spatializer() noexcept;

    void prepare(double newSampleRate);
    // silent: the caller multiplies this panner's output by exactly 0 for the whole block, so
    // outL/outR are left untouched; the delay lines and smoothers advance as usual and the
    // low-pass state is rebuilt from the block's last few milliseconds (to within 1e-9 of the
    // signal), so the panner resumes as if it had been rendered all along. The rebuild waits
    // for the next call that needs it, so a long silence costs one rebuild, not one a block.
    void process(const float* const* in, int numChannels, int n, const float* xs, const float* ys,
                 const PannerParams& p, float* outL, float* outR, bool silent = false) noexcept;

    [[nodiscard]] double getSampleRate() const noexcept { return sampleRate; }
    // Samples each delay line holds (a power of two).
    [[nodiscard]] int getLineSize() const noexcept { return lineSize; }
    // The smoothed pre-delay (ms), mod delay (ms) and distance the last sample used.
    [[nodiscard]] float smoothedPredelay() const noexcept { return predelaySmoothed; }
    [[nodiscard]] float smoothedModDelay() const noexcept { return modDelaySmoothed; }
    [[nodiscard]] float smoothedDistance() const noexcept { return distanceSmoothed; }
    // The per-ear low-pass state (0 left, 1 right).
    [[nodiscard]] float lowPassState(int ear) const noexcept { return shade[ear & 1]; }

private:
    double sampleRate = 48000.0;
    std::vector<float> delayLine[2];
    int lineSize = 0;
    int lineMask = 0;
    int writePos = 0;
    float shadeCoef = 0.0f;
    float shade[2] = {0.0f, 0.0f};
    float predelayCoef = 0.0f, predelaySmoothed = 0.0f;
    float modDelayCoef = 0.0f, modDelaySmoothed = 0.0f;
    float distanceCoef = 0.0f, distanceSmoothed = 0.0f;
    bool primed = false;

    // The last silent block's tail, kept for the low-pass rebuild: its positions, where it was
    // written, the smoothers' state before it and their targets.
    std::vector<float> tailX, tailY;
    bool tailPending = false;
    bool tailStereo = false;
    int tailWrite = 0;
    float tailPredelay = 0.0f, tailModDelay = 0.0f, tailDistance = 0.0f;
    PannerParams tailTargets;

    void setCoefficients() noexcept;
    [[nodiscard]] int silentTail() const noexcept;
    void deferTail(const float* in0, const float* in1, int n, const float* xs, const float* ys,
                   const PannerParams& p) noexcept;
    void rebuildFromTail() noexcept;
    // True when none of the pre-delay, mod delay and distance smoothers would move this block.
    [[nodiscard]] bool smoothersRest(const PannerParams& p) const noexcept;
    // render with the stereo and settled choices made at run time.
    template <bool Write>
    void renderAs(bool stereo, const float* in0, const float* in1, int n, const float* xs, const float* ys,
                  const PannerParams& p, float* outL, float* outR) noexcept;
    // One block chunk by chunk, built for the baseline CPU and AVX2.
    template <bool Stereo, bool Settled, bool Write = true>
    OB_VECTOR_CLONES void render(const float* in0, const float* in1, int n, const float* xs, const float* ys,
                                 const PannerParams& p, float* outL, float* outR) noexcept;
};

} // namespace ob
