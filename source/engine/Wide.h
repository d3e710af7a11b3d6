#pragma once

// Kernels that run four doubles (or eight floats) wide where the processor has AVX2 and FMA.
// The build's baseline stays SSE2 so the plug-in loads on any x86-64 machine; callers ask
// wide::available() (decided once, when the library loads) and fall back to their own loops.
//
// Each kernel gives the float results of the plain double-precision formulas it replaces:
// FMA only enters double polynomials whose rounding sits far below a float's last bit.

namespace ob::wide
{

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define OB_WIDE_KERNELS 1
#else
#define OB_WIDE_KERNELS 0
#endif

[[nodiscard]] bool available() noexcept;

// Lets the tests run the plain loops on a machine that has the wide ones. Not for the audio
// thread: set it while nothing is processing.
void allow(bool wideKernels) noexcept;

// How a path's second coordinate forms its phase from the first's.
enum class Wrap : int { same = 0, quarter = 1, twice = 2 };

// out[i] = sign * (float) sin(2 pi frac(w(h[i]))), w as `wrap` says; needs |h| < 2^50.
void sineTurns(const double* h, int n, float* out, float sign, Wrap wrap) noexcept;

// Constant-power pan gains: theta from a[i] as the spatializer defines it, then
// gL = sqrt2 * cos(theta), gR = sqrt2 * sin(theta), each rounded to float.
void panGains(const float* a, int n, float* gL, float* gR) noexcept;

// out[i] = 0.5 - 0.5 * cos(pi * u[i]) for u in [0, 1), the DRIFT path's smooth easing; out may be u.
void halfCosineEase(const double* u, int n, double* out) noexcept;

// Catmull-Rom reads as the spatializer forms them, eight at a time: sample j's four taps start
// at buf[base[j]] and t[j] is its fraction; len is a multiple of 4.
void cubicReads(const float* buf, const int* base, const float* t, int len, float* out) noexcept;

} // namespace ob::wide
