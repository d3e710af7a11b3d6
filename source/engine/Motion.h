#pragma once

#include "engine/Dsp.h"
#include "engine/Params.h"
#include "engine/PathShape.h"

#include <cstdint>

namespace ob
{

// Per-sample detector values of one block (fast and slow envelope, input level), so a second
// motion whose detector is in the same state can take them instead of computing them again.
struct DetectorTrace
{
    float* fast = nullptr; // null: no trace
    float* slow = nullptr;
    float* level = nullptr;
    bool replay = false; // false: the motion writes the trace; true: it reads it
};

class Motion;

// Another motion's block, left unsmoothed by placeTargets(), that a motion's process() smooths
// in its own sample loop: the two chains are independent, so the core runs both in the time the
// longer one takes.
struct MotionAlongside
{
    Motion* motion = nullptr;
    float* xs = nullptr; // targets in, positions out
    float* ys = nullptr;
};

// Motion generator of one panner: one position per sample along the chosen path, reacting to
// hits detected in the detector signal, or following its level (INPUT), or standing still
// (MANUAL).
//
// Contract:
//  - process() writes n positions, each within -1 ... +1, and never allocates or locks.
//  - The owner may set `phase` between blocks (host-position lock); `extraPhase`, which the
//    RESTART and SPEED actions accumulate, is kept on top of it.
//  - `hitCount` only ever grows; prepare() does not reset it.
//  - With a trace to replay, the detector values come from it; the caller has checked
//    detectorMatches() before the trace was written and calls adoptDetectorState() after.
//  - prepare() also clears the trigger high-pass state so a loud block before a stop cannot
//    fire a hit after the restart.
//  - A motion given as `alongside` has had placeTargets() called for the same block, and no
//    other call in between.
class Motion
{
public:
    static constexpr uint32_t kSeedPanner1 = 12345u;
    static constexpr uint32_t kSeedPanner2 = 98765u;

    explicit Motion(uint32_t seed = kSeedPanner1) noexcept;

    void prepare(double newSampleRate, uint32_t seed) noexcept;
    void process(const PannerParams& p, const float* in, int n, float* xs, float* ys, const DetectorTrace& trace = {},
                 const MotionAlongside& alongside = {}) noexcept;
    // process() without the output smoothing: xs, ys get the targets, which another motion's
    // process() then smooths into the same positions process() would have written.
    void placeTargets(const PannerParams& p, const float* in, int n, float* xs, float* ys,
                      const DetectorTrace& trace = {}) noexcept;

    // Takes the detector's high-pass frequency (process() does so too).
    void setTriggerFilter(float hz) noexcept;
    // True when this motion's detector would compute exactly what o's computes from the same input.
    [[nodiscard]] bool detectorMatches(const Motion& o) const noexcept;
    // After replaying o's trace: takes o's detector state, which the replay did not advance.
    void adoptDetectorState(const Motion& o) noexcept;

    // Read by the tests: the detector's sample rate, slow envelope and high-pass, and the DRIFT walk.
    [[nodiscard]] double getSampleRate() const noexcept { return sampleRate; }
    [[nodiscard]] float slowEnvelope() const noexcept { return slowEnv; }
    [[nodiscard]] const Biquad& triggerFilter() const noexcept { return trigHp; }
    [[nodiscard]] float triggerFilterHz() const noexcept { return trigHpHz; }
    [[nodiscard]] PathPoint driftOrigin() const noexcept { return driftFrom; }
    [[nodiscard]] PathPoint driftTarget() const noexcept { return driftTo; }
    [[nodiscard]] int64_t driftSegmentIndex() const noexcept { return driftSegment; }

    int hitCount = 0;
    double phase = 0.0;
    double extraPhase = 0.0;

private:
    // Restarts the phases and states that hold a NaN or an infinity (process() does so first).
    void recoverNonFinite() noexcept;

    // Next DRIFT target from `rng`: 0.35 ... 1 from the centre, any direction.
    PathPoint drawDriftTarget() noexcept;
    void driftPoints(Shape shape, const double* hs, int len, float* px, float* py) noexcept;
    struct Call;
    void dispatch(const Call& call) noexcept;
    template <Trigger Action> void runWith(const Call& call) noexcept;
    template <Trigger Action, int Detector> void run(const Call& call) noexcept;

    double sampleRate = 48000.0;
    double abPosition = 0.0;
    double abTarget = 0.0;
    float fastEnv = 0.0f;
    float slowEnv = 0.0f;
    float inputLevel = 0.0f;
    float hitEnv = 0.0f;
    float fastAttack = 0.0f, fastRelease = 0.0f;
    float slowCoef = 0.0f;
    float levelAttack = 0.0f, levelRelease = 0.0f;
    float hitDecay = 0.0f;
    int holdoff = 0;
    Biquad trigHp; // b0, b1, b2, a1, a2 and the state z1, z2
    float trigHpHz = -1.0f;
    float xCoef = 0.0f, xState = 0.0f, yCoef = 0.0f, yState = 0.0f;
    uint32_t rng = 0;
    PathPoint driftFrom, driftTo;
    int64_t driftSegment = 0;
};

} // namespace ob
