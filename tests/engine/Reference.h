/*
 * Computes a stereo panner block sample by sample from per-module state that carries over between
 * blocks. Motion turns a mono signal into smoothed x/y positions, where negative y is in front.
 * Spatializer reads its delay lines at offsets set by those positions and adds one signal per ear,
 * and Dynamics filters, compresses and saturates a stereo pair in place. Engine applies the input
 * gain, then runs the motions, the spatializers and the dynamics at the chosen place, and mixes.
 * Each module needs prepare before its first process, since that sizes the lines and sets the rate
 * the coefficients depend on.
 */
#pragma once

// Straightforward, unoptimised versions of the engine's modules and of its block, written
// formula by formula with the standard library's transcendental functions. The shipped code is
// compared against these over randomised settings; they are never built into the plug-in.

#include "engine/Params.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace obref
{

// Factor for steps of the form state = (state - target) * coef + target, with tau in seconds.
// After tau the state has covered about 63% of the way; 0.006 s at 48 kHz is 288 samples and gives
// about 0.9965.
inline float coef(double tau, double rate) { return static_cast<float>(std::exp(-1.0 / (tau * rate))); }

// Second-order filter that needs just two state values, z1 and z2. set() leaves them alone, so a
// cutoff can move while signal runs through.
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;

    void set(double hz, double rate, bool highPass)
    {
        // Held between 10 Hz and 0.49 of the rate (23520 Hz at 48 kHz), which keeps w below pi,
        // sin(w) positive and the filter stable.
        const double omega = hz < 10.0 ? 2.0 * M_PI * 10.0 : 2.0 * M_PI * std::min(0.49 * rate, hz);
        const double w = omega / rate;
        // Dividing by 1.4142 is a Q of about 0.7071, the Butterworth response without a peak at
        // the cutoff.
        const double cw = std::cos(w), alpha = std::sin(w) / 1.4142, a0 = 1.0 + alpha;
        b0 = (highPass ? 1.0 + cw : 1.0 - cw) / 2.0 / a0;
        b1 = (highPass ? -(1.0 + cw) : 1.0 - cw) / a0;
        b2 = b0;
        a1 = -2.0 * cw / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double run(double v)
    {
        const double h = b0 * v + z1;
        z1 = b1 * v - a1 * h + z2;
        z2 = b2 * v - a2 * h;
        return h;
    }
};

// One cycle of a waveform within -1 to 1. p must already be wrapped to 0..1, as path() does;
// unlisted values of s give the sine.
inline float shape(int s, double p)
{
    switch (s)
    {
        case 1:
            return static_cast<float>(p < 0.25 ? 4.0 * p : p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0);
        case 2:
        {
            // Starts a quarter cycle in, so p = 0 gives u = 0.25 and about -0.457, and the low
            // point falls at p = 0.75.
            const double u = (p + 0.25) - std::floor(p + 0.25);
            if (u < 0.92)
                return static_cast<float>(2.0 * u / 0.92 - 1.0);
            // The last 8% falls back along a half cosine: 1 at u = 0.92, -1 at u = 1, so the cycle
            // closes without a jump.
            return static_cast<float>(1.0 - 2.0 * (0.5 - 0.5 * std::cos(M_PI * (u - 0.92) / 0.08)));
        }
        case 3:
            return static_cast<float>(std::tanh(5.0 * std::sin(2.0 * M_PI * p)))
                   * (1.0f / static_cast<float>(std::tanh(5.0)));
        default:
            return static_cast<float>(std::sin(2.0 * M_PI * p));
    }
}

// Subtracting the floor also wraps negative phases, -0.25 becoming 0.75. With the sine, index 1
// runs y a quarter cycle ahead and traces a circle starting at (0, -1); index 2 runs y twice as
// fast for a figure of eight. Otherwise y follows x along an arc, -0.5 in the middle and 0 at
// either side.
inline void path(int pathIndex, int s, double phase, float& x, float& y)
{
    x = shape(s, phase - std::floor(phase));
    if (pathIndex == 1)
        y = -shape(s, (phase + 0.25) - std::floor(phase + 0.25));
    else if (pathIndex == 2)
        y = -shape(s, 2.0 * phase - std::floor(2.0 * phase));
    else
        y = -0.5f * (1.0f - x * x);
}

struct Motion
{
    int hitCount = 0;
    // phase and extraPhase are not wrapped each cycle, because the drift path uses the whole part
    // of their sum as a segment number.
    double rate = 48000, phase = 0, extraPhase = 0, abPosition = 0, abTarget = 0;
    float fastEnv = 0, slowEnv = 0, inputLevel = 0, hitEnv = 0;
    int holdoff = 0;
    Biquad hp;
    // No real cutoff equals -1, so the first process call sets the filter from its parameters.
    float hpHz = -1;
    float xState = 0, yState = 0;
    uint32_t rng = 0;
    float fromX = 0, fromY = 0, toX = 0, toY = 0;
    int64_t segment = 0;

    // The seed fixes the whole drift sequence. Drift starts at (0, 0) and heads for the first
    // drawn point, so the draw must follow the seeding.
    void prepare(double sr, uint32_t seed)
    {
        rate = sr;
        phase = extraPhase = abPosition = abTarget = 0;
        fastEnv = slowEnv = inputLevel = hitEnv = 0;
        holdoff = 0;
        xState = yState = 0;
        hp.set(120.0, rate, true);
        hp.z1 = hp.z2 = 0;
        hpHz = -1;
        rng = seed;
        fromX = fromY = 0;
        draw(toX, toY);
        segment = 0;
    }

    // Steps the generator twice, once for the angle and once for the radius, and stores the second
    // state. The radius stays within 0.35 to 1, so a drift target is never close to the centre;
    // the square root favours the outer part.
    void draw(float& x, float& y)
    {
        const uint32_t s1 = 1664525u * rng + 1013904223u;
        const uint32_t s2 = 1664525u * s1 + 1013904223u;
        rng = s2;
        const float a = static_cast<float>((s1 >> 8) & 0xFFFFu) / 65535.0f;
        // volatile: the run-time sine, not the compiler's correctly rounded constant.
        const volatile auto angle = static_cast<float>(static_cast<double>(a) * 2.0 * M_PI);
        const float radius = 0.35f + 0.65f * std::sqrt(static_cast<float>((s2 >> 8) & 0xFFFFu) / 65535.0f);
        const float sn = std::sin(angle), cs = std::cos(angle);
        x = radius * sn;
        y = -radius * cs;
    }

    void process(const ob::PannerParams& p, const float* in, int n, float* xs, float* ys)
    {
        // Recomputed only on a change; the filter's state runs on.
        if (p.trig_hp != hpHz)
        {
            hp.set(p.trig_hp, rate, true);
            hpHz = p.trig_hp;
        }
        const float s = p.sens;
        // sens 1 gives a threshold of -62 dB and a ratio of 1.3; sens 0 gives -22 dB and 4.5.
        // floorDb moves likewise from -60 to -20 dB.
        const float threshold = std::pow(10.0f, ((1.0f - s) * 40.0f - 62.0f) / 20.0f);
        const float ratio = 3.2f * (1.0f - s) + 1.3f;
        const float floorDb = (1.0f - s) * 40.0f - 60.0f;
        const double dphase = p.rate / rate;
        const int holdLen = static_cast<int>(0.07 * rate);
        const float fastA = coef(0.0008, rate), fastR = coef(0.03, rate), slowC = coef(0.12, rate);
        const float levA = coef(0.012, rate), levR = coef(0.25, rate), decay = coef(0.6, rate);
        const float smooth = coef(0.006, rate);
        for (int i = 0; i < n; ++i)
        {
            const float e = std::fabs(static_cast<float>(hp.run(in[i])));
            fastEnv = (fastEnv - e) * (e > fastEnv ? fastA : fastR) + e;
            // Follows the fast envelope rather than the signal. On a steady level the two
            // converge, the ratio test fails and hits stop; an onset lifts the fast one first.
            slowEnv = (slowEnv - fastEnv) * slowC + fastEnv;
            const float a = std::fabs(in[i]);
            inputLevel = (inputLevel - a) * (a > inputLevel ? levA : levR) + a;
            bool hit = false;
            // The detector is not consulted while this counts down, which spaces hits more than 70
            // ms apart.
            if (holdoff > 0)
                --holdoff;
            else
                hit = p.trigger != ob::Trigger::off && fastEnv > threshold && fastEnv > slowEnv * ratio + 1e-6f;
            if (hit)
            {
                holdoff = holdLen;
                ++hitCount;
                hitEnv = 1.0f;
            }
            else
                hitEnv *= decay;

            if (p.trigger == ob::Trigger::ab)
            {
                // Each hit sends the target to the other end, 0 or 0.5. abPosition follows by at
                // most dphase a sample, so at 1 Hz the trip takes half a second, and a hit on the
                // way turns it round. phase keeps running unused here, ready for another trigger
                // setting.
                if (hit)
                    abTarget = abTarget < 0.25 ? 0.5 : 0.0;
                phase += dphase;
                abPosition += std::clamp(abTarget - abPosition, -dphase, dphase);
            }
            else if (p.trigger == ob::Trigger::restart)
            {
                // Takes the fraction of the sum out of extraPhase and leaves phase as it is: with
                // phase 2.3 and extraPhase 0, extraPhase becomes -0.3 and the cycle restarts at
                // 2.0.
                if (hit)
                    extraPhase -= (phase + extraPhase) - std::floor(phase + extraPhase);
                phase += dphase;
            }
            else if (p.trigger == ob::Trigger::speed)
            {
                phase += dphase;
                // Four times the speed at the hit, easing back to normal with hitEnv. Just the
                // excess goes into extraPhase, so phase still advances at the plain rate.
                const float speed = 1.0f + 3.0f * hitEnv;
                if (speed != 1.0f)
                    extraPhase += static_cast<double>(speed - 1.0f) * dphase;
            }
            else
                phase += dphase;

            double d = 0.0;
            float amp = 1.0f;
            // Zero amplitude leaves center and front_back as the position; phase and detector
            // still advance above.
            if (p.mode == ob::Mode::manual)
                amp = 0.0f;
            else if (p.mode == ob::Mode::input)
            {
                // The small term keeps the logarithm finite; silence reads as -180 dB.
                const float level = 20.0f * std::log10(inputLevel + 1e-9f);
                // Maps 36 dB above the floor to -0.25..0.25. At sens 0.5 the floor is -40 dB, so
                // -40 gives -0.25, -22 gives 0 and -4 gives 0.25.
                d = static_cast<double>(0.5f * std::clamp((level - floorDb) / 36.0f, 0.0f, 1.0f) - 0.25f);
            }
            else
                d = p.trigger == ob::Trigger::ab ? abPosition - 0.25 : phase + extraPhase;
            // Under the depth trigger the movement rests at 12% of its size and swells to full on
            // a hit.
            const float depthFactor = p.trigger == ob::Trigger::depth ? 0.12f + 0.88f * hitEnv : 1.0f;
            // Flips the movement but not the offset, which is added afterwards.
            if (p.reverse)
                d = -d;
            const double h = static_cast<double>(p.offset) + d;

            float px, py;
            if (p.path == ob::Path::drift)
            {
                const double fl = std::floor(h);
                // A crossing in either direction draws one new point, even if h skipped several
                // whole numbers, so the sequence depends on crossings and not on the segment
                // number.
                if (static_cast<int64_t>(fl) != segment)
                {
                    fromX = toX;
                    fromY = toY;
                    draw(toX, toY);
                    segment = static_cast<int64_t>(fl);
                }
                // The easing curves below run from 0 at u = 0 to 1 at u = 1. The tanh needs its
                // division by tanh(4) for that, because its argument spans -4 to 4.
                double u = h - fl;
                if (p.shape == ob::Shape::ramp)
                    u = u * u;
                else if (p.shape == ob::Shape::square)
                    u = 0.5 + 0.5 * std::tanh(8.0 * (u - 0.5)) / std::tanh(4.0);
                else if (p.shape != ob::Shape::triangle)
                    u = 0.5 - 0.5 * std::cos(M_PI * u);
                px = static_cast<float>(fromX + u * static_cast<double>(toX - fromX));
                py = static_cast<float>(fromY + u * static_cast<double>(toY - fromY));
            }
            else
                path(static_cast<int>(p.path), static_cast<int>(p.shape), h, px, py);

            const float m = amp * depthFactor;
            // Width and centre can add up beyond 1, so clamp before smoothing; the smoothed value
            // then stays in range too.
            const float x = std::clamp(m * p.width * px + p.center, -1.0f, 1.0f);
            const float y = std::clamp(m * p.depth * py + p.front_back, -1.0f, 1.0f);
            // A 6 ms glide, so a restart or a steep shape does not make the delays jump.
            xState = (xState - x) * smooth + x;
            yState = (yState - y) * smooth + y;
            xs[i] = xState;
            ys[i] = yState;
        }
        // Removes whole cycles, which keeps the fraction and so the place on a looped path, while
        // stopping the double from losing precision. It waits for a million because drift sees a
        // changed floor as a new segment.
        if (phase > 1000000.0)
            phase -= std::floor(phase);
        if (std::fabs(extraPhase) > 1000000.0)
            extraPhase -= std::floor(extraPhase);
    }
};

// Places one or two input channels for two ears through delay, level, panning and a low-pass. The
// lines and smoothers carry over between calls, so blocks must arrive in order.
struct Spatializer
{
    double rate = 48000;
    std::vector<float> line[2];
    int mask = 0, w = 0;
    float shade[2] = {};
    float pre = 0, mod = 0, dist = 0;
    bool primed = false;

    void prepare(double sr)
    {
        rate = sr;
        // Rounds 0.24 s plus 8 samples up to a power of two: at 48 kHz, 11528 becomes 16384. The
        // mask depends on that, and it wraps negative indices as well as those past the end.
        int size = 1;
        while (size < static_cast<int>(0.24 * rate) + 8)
            size <<= 1;
        mask = size - 1;
        for (auto& l : line)
            l.assign(static_cast<size_t>(size), 0.0f);
        w = 0;
        shade[0] = shade[1] = 0;
        pre = mod = dist = 0;
        primed = false;
    }

    // Cubic interpolation between s0 and s1, giving exactly s0 at t = 0. The delay must be at
    // least 2, or s2 would lie beyond the sample just written at w and read the oldest data.
    float read(int c, float delay) const
    {
        const float pos = static_cast<float>(w) - delay;
        const auto i0 = static_cast<int>(std::floor(pos));
        const float t = pos - static_cast<float>(i0);
        const auto& b = line[c];
        const float sm1 = b[(i0 - 1) & mask], s0 = b[i0 & mask], s1 = b[(i0 + 1) & mask], s2 = b[(i0 + 2) & mask];
        const float c1 = 0.5f * (s1 - sm1);
        const float c2 = sm1 - 2.5f * s0 + 2.0f * s1 - 0.5f * s2;
        const float c3 = 0.5f * (s2 - sm1) + 1.5f * (s0 - s1);
        return ((c3 * t + c2) * t + c1) * t + s0;
    }

    // Adds to outL and outR, so the caller clears them first. Channels past the second are
    // ignored.
    void process(const float* const* in, int k, int n, const float* xs, const float* ys, const ob::PannerParams& p,
                 float* outL, float* outR)
    {
        // The first call starts at the given settings rather than gliding up from zero.
        if (!primed)
        {
            pre = p.predelay;
            mod = p.mod_delay;
            dist = p.distance;
            primed = true;
        }
        const auto spms = static_cast<float>(0.001 * rate);
        const auto itd = static_cast<float>(0.00066 * rate);
        // Two channels are halved and spread by 0.22 to either side; a single one stays at full
        // level on the position itself.
        const float gb = k >= 2 ? 0.5f : 1.0f, po = k >= 2 ? -0.22f : 0.0f;
        const float shadeCoef = static_cast<float>(std::exp(-11309.733552923255 / rate));
        const float delayCoef = coef(0.06, rate), distCoef = coef(0.04, rate);
        for (int i = 0; i < n; ++i)
        {
            line[0][static_cast<size_t>(w)] = in[0][i];
            if (k >= 2)
                line[1][static_cast<size_t>(w)] = in[1][i];
            // Gliding the delays slides the read point along the line instead of making it jump.
            pre = (pre - p.predelay) * delayCoef + p.predelay;
            mod = (mod - p.mod_delay) * delayCoef + p.mod_delay;
            dist = (dist - p.distance) * distCoef + p.distance;
            const float x = xs[i], y = ys[i], back = std::max(y, 0.0f), front = std::max(-y, 0.0f), d = dist;
            // The 2.5 samples keep the cubic behind the write position. The mod delay is absent at
            // y = -1, half at 0 and full at 1, and distance adds up to 12 ms. At 48 kHz, 10 ms
            // pre-delay, 4 ms mod delay, y = 0 and d = 0.5 give 480 + 2.5 + 96 + 288 = 866.5.
            const float base = (pre * spms + 2.5f) + (0.5f * y + 0.5f) * (mod * spms) + d * (12.0f * spms);
            const float dL = base + itd * std::max(x, 0.0f), dR = base + itd * std::max(-x, 0.0f);
            // 1.06 straight ahead, 0.78 straight behind, and divided by 2.6 at full distance.
            const float level = ((1.0f - 0.22f * back + 0.06f * front) * gb) / (1.0f + 1.6f * d);
            float accL = 0.0f, accR = 0.0f;
            for (int c = 0; c < std::min(k, 2); ++c)
            {
                float vL = read(c, dL), vR = read(c, dR);
                // A later echo per ear, 7.3 ms left and 10.9 ms right, growing with distance.
                if (d > 0.001f)
                {
                    vL += 0.32f * d * read(c, dL + 7.3f * spms);
                    vR += 0.32f * d * read(c, dR + 10.9f * spms);
                }
                const float a = x + (c == 0 ? po : 0.22f);
                // Constant-power pan: a = 0 gives both ears a gain of 1. The angle stops a tenth
                // of its half range short of either end, so the far ear keeps about 0.11. a can
                // reach 1.22 with the stereo spread, hence the limits.
                const float theta = a < -1.0f ? 0.07853984f : (std::min(a, 1.0f) * 0.9f + 1.0f) * 0.7853982f;
                accL += 1.4142135f * std::cos(theta) * level * vL;
                accR += 1.4142135f * std::sin(theta) * level * vR;
            }
            // The share of brightness left after distance and position behind, as a product. Full
            // distance straight behind leaves 0.45 * 0.15 = 0.0675.
            const float keep = (1.0f - 0.55f * d) * (1.0f - 0.85f * back);
            const float mixL = 1.0f - (1.0f - 0.78f * std::max(x, 0.0f)) * keep;
            const float mixR = 1.0f - (1.0f - 0.78f * std::max(-x, 0.0f)) * keep;
            // Runs even when the mix is 0, so the low-pass is up to date once darkening sets in.
            shade[0] = (shade[0] - accL) * shadeCoef + accL;
            shade[1] = (shade[1] - accR) * shadeCoef + accR;
            outL[i] += accL + mixL * (shade[0] - accL);
            outR[i] += accR + mixR * (shade[1] - accR);
            w = (w + 1) & mask;
        }
    }
};

struct Dynamics
{
    double rate = 48000;
    Biquad hp[2], lp[2];
    float hpHz = -1, lpHz = -1, env = 0;

    void prepare(double sr)
    {
        *this = Dynamics{};
        // Must follow the reset, which puts the default rate back.
        rate = sr;
    }

    // Works in place and returns the block's largest value of over, in dB; the gain applied is
    // smaller when comp is above 0.
    float process(float* left, float* right, int n, const ob::Params& p)
    {
        if (p.dyn_hp != hpHz)
        {
            hp[0].set(p.dyn_hp, rate, true);
            // Copies the coefficients and not z1 and z2, since each channel has its own history.
            hp[1].b0 = hp[0].b0, hp[1].b1 = hp[0].b1, hp[1].b2 = hp[0].b2, hp[1].a1 = hp[0].a1, hp[1].a2 = hp[0].a2;
            hpHz = p.dyn_hp;
        }
        if (p.dyn_lp != lpHz)
        {
            lp[0].set(p.dyn_lp, rate, false);
            lp[1].b0 = lp[0].b0, lp[1].b1 = lp[0].b1, lp[1].b2 = lp[0].b2, lp[1].a1 = lp[0].a1, lp[1].a2 = lp[0].a2;
            lpHz = p.dyn_lp;
        }
        const float ch = p.character;
        // character -1 is pure compression, 1 pure saturation, and 0 half of each.
        const float dirt = std::clamp((ch + 1.0f) / 2.0f, 0.0f, 1.0f);
        const float comp = std::clamp((1.0f - ch) / 2.0f, 0.0f, 1.0f);
        const float k = 2.6f * dirt + 0.4f;
        const float norm = 1.0f / std::tanh(k);
        // comp 1 gives 0.875, a ratio of 8 to 1; comp 0 gives 0 and no compression.
        const float slope = 1.0f - 1.0f / (7.0f * comp + 1.0f);
        const float pre = std::pow(10.0f, p.drive / 20.0f);
        // Takes back drive according to dirt: 10 dB of drive is lowered by 3.4 dB at dirt 0 and
        // 12.7 dB at dirt 1.
        const float trim = std::pow(10.0f, -(1.62f * dirt * dirt - 0.69f * dirt + 0.34f) * p.drive / 20.0f);
        const float attack = coef(0.004, rate), release = coef(0.12, rate);
        float maxOver = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            float v[2] = {left[i], right[i]};
            for (int c = 0; c < 2; ++c)
            {
                // Near the ends of their ranges the filters are skipped, and their state stands
                // still meanwhile.
                if (p.dyn_hp > 21.0f)
                    v[c] = static_cast<float>(hp[c].run(v[c]));
                if (p.dyn_lp < 19900.0f)
                    v[c] = static_cast<float>(lp[c].run(v[c]));
                v[c] *= pre;
            }
            // The louder channel drives one shared envelope, so both get the same gain and the
            // stereo image holds.
            const float peak = std::max(std::fabs(v[0]), std::fabs(v[1]));
            env = (env - peak) * (peak > env ? attack : release) + peak;
            const float level = 20.0f * std::log10(env + 1e-9f);
            const float over = level > -18.0f ? (level + 18.0f) * slope : 0.0f;
            // The constant is ln(10) / 20, turning dB into an exponent. At comp 1 a level of -6 dB
            // gives over = 10.5, half of it handed back, so the gain is -5.25 dB.
            const float gain = std::exp((0.5f * comp - 1.0f) * over * 0.115129254758358f);
            for (float& s : v)
            {
                s *= gain;
                // norm makes the saturated curve pass through 1 at s = 1; dirt fades from the
                // plain signal to that curve.
                s = (s + dirt * (std::tanh(k * s) * norm - s)) * trim;
            }
            left[i] = v[0];
            right[i] = v[1];
            maxOver = std::max(maxOver, over);
        }
        return maxOver;
    }
};

// The engine's part of one plug-in block, in the plainest form.
struct Engine
{
    Motion motion[2];
    Spatializer spatializer[2];
    Dynamics dynamics;
    float gainCoef = 0, gainInput = 1, gainP1 = 1, gainP2 = 0, gainDirect = 0;
    bool primed = false;

    void prepare(double rate)
    {
        // Different seeds keep the two panners' drift paths apart.
        motion[0].prepare(rate, 12345u);
        motion[1].prepare(rate, 98765u);
        spatializer[0].prepare(rate);
        spatializer[1].prepare(rate);
        dynamics.prepare(rate);
        gainCoef = static_cast<float>(std::exp(-1.0 / (0.02 * rate)));
        primed = false;
    }

    // inR null for a mono input; xs2/ys2 receive Panner 2's positions. Returns the reduction.
    float process(const ob::Params& P, const float* inL, const float* inR, int n, float* outL, float* outR,
                  std::vector<float>& xs1, std::vector<float>& ys1, std::vector<float>& xs2, std::vector<float>& ys2)
    {
        const auto size = static_cast<size_t>(n);
        std::vector<float> l(size), r(size), mono(size), p1L(size), p1R(size), p2L(size), p2R(size), dL(size), dR(size);
        xs1.assign(size, 0), ys1.assign(size, 0), xs2.assign(size, 0), ys2.assign(size, 0);
        if (!primed)
        {
            gainInput = P.input, gainP1 = P.level_p1, gainP2 = P.level_p2, gainDirect = P.level_direct;
            primed = true;
        }
        for (size_t i = 0; i < size; ++i)
        {
            gainInput = (gainInput - P.input) * gainCoef + P.input;
            l[i] = inL[i] * gainInput;
            r[i] = inR ? inR[i] * gainInput : l[i];
            mono[i] = inR ? (l[i] + r[i]) * 0.5f : l[i];
        }
        motion[0].process(P.panner[0], mono.data(), n, xs1.data(), ys1.data());
        // Mirrors Panner 1 about its own centre: centre 0.2 and x 0.5 give -0.1. motion[1] is not
        // advanced while linked, so it later resumes where it stopped.
        if (P.link)
            for (size_t i = 0; i < size; ++i)
            {
                xs2[i] = std::clamp(2.0f * P.panner[0].center - xs1[i], -1.0f, 1.0f);
                ys2[i] = std::clamp(2.0f * P.panner[0].front_back - ys1[i], -1.0f, 1.0f);
            }
        else
            motion[1].process(P.panner[1], mono.data(), n, xs2.data(), ys2.data());
        const float* list[] = {l.data(), r.data()};
        const int k = inR ? 2 : 1;
        spatializer[0].process(list, k, n, xs1.data(), ys1.data(), P.panner[0], p1L.data(), p1R.data());
        spatializer[1].process(list, k, n, xs2.data(), ys2.data(), P.link ? P.panner[0] : P.panner[1], p2L.data(),
                               p2R.data());
        dL = l;
        dR = r;
        float red = 0.0f;
        if (P.dyn_place == ob::DynPlace::panner1)
            red = dynamics.process(p1L.data(), p1R.data(), n, P);
        else if (P.dyn_place == ob::DynPlace::direct)
            red = dynamics.process(dL.data(), dR.data(), n, P);
        for (size_t i = 0; i < size; ++i)
        {
            gainP1 = (gainP1 - P.level_p1) * gainCoef + P.level_p1;
            // The glide only approaches zero, so it is cut to exactly 0 below a millionth, but not
            // while the target is audible.
            if (gainP1 < 0.000001f && P.level_p1 == 0.0f)
                gainP1 = 0.0f;
            gainP2 = (gainP2 - P.level_p2) * gainCoef + P.level_p2;
            if (gainP2 < 0.000001f && P.level_p2 == 0.0f)
                gainP2 = 0.0f;
            gainDirect = (gainDirect - P.level_direct) * gainCoef + P.level_direct;
            outL[i] = gainP1 * p1L[i] + gainP2 * p2L[i] + gainDirect * dL[i];
            outR[i] = gainP1 * p1R[i] + gainP2 * p2R[i] + gainDirect * dR[i];
        }
        // Has to wait for the mix, as it works on the finished output.
        if (P.dyn_place == ob::DynPlace::output)
            red = dynamics.process(outL, outR, n, P);
        return red;
    }
};

} // namespace obref
