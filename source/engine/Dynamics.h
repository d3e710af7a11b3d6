#pragma once

#include "engine/Dsp.h"
#include "engine/Params.h"

namespace ob
{

// Stereo dynamics stage, in place: optional high-pass and low-pass, drive, a -18 dB hard-knee
// peak compressor (COMP) and a tanh saturator (DIRT) blended by p.character, and a trim that
// follows drive and character.
//
// Contract:
//  - Reads p.drive (dB), p.character (-1 comp ... +1 dirt), p.dyn_hp and p.dyn_lp (Hz).
//  - A filter at or below 21 Hz (high-pass) or at or above 19900 Hz (low-pass) is out of the
//    path; its state is kept, so bringing it back resumes where it stopped.
//  - Returns the largest over-threshold figure of the block in dB, before the character's
//    share is taken (0 when nothing exceeded the threshold or n < 1).
//  - No allocation or lock in process().
class Dynamics
{
public:
    Dynamics() noexcept;

    void prepare(double newSampleRate) noexcept;
    float process(float* left, float* right, int n, const Params& p) noexcept;

    [[nodiscard]] double getSampleRate() const noexcept { return sampleRate; }
    // The peak envelope after the last sample (linear).
    [[nodiscard]] float envelope() const noexcept { return env; }
    // The filters' frequencies as last taken (Hz), and a channel's low-pass section.
    [[nodiscard]] float highPassHz() const noexcept { return hpHz; }
    [[nodiscard]] float lowPassHz() const noexcept { return lpHz; }
    [[nodiscard]] const Biquad& lowPassSection(int channel) const noexcept { return lp[channel & 1]; }

private:
    double sampleRate = 48000.0;
    Biquad hp[2]; // left, right; same coefficients
    Biquad lp[2];
    float hpHz = -1.0f;
    float lpHz = -1.0f;
    float env = 0.0f;
    float envAttack = 0.0f, envRelease = 0.0f;
};

} // namespace ob
