// Fixed amount of work for instruction counting (valgrind --tool=callgrind), where the
// benchmark's adaptive iteration count would make totals incomparable.
// Usage: gyrel_engine_profile default|stereo|heavy|tremolo [blocks] (stereo: the defaults with a
// stereo input; tremolo: the costliest factory preset, stereo)
// Only runBlocks() is meant to be collected: --toggle-collect='*runBlocks*'.

#include "../../../tests/engine/BlockLoop.h"
#include "../BenchSignal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace
{
constexpr int kBlock = 512;

__attribute__((noinline)) float runBlocks(ob::Engine& e, const ob::Params& P, const std::vector<float>& a,
                                          const std::vector<float>* b, int blocks, float* l, float* r)
{
    float sink = 0.0f;
    size_t pos = 0;
    for (int k = 0; k < blocks; ++k)
    {
        sink += obtest::runBlock(e, P, a.data() + pos, b ? b->data() + pos : nullptr, kBlock, l, r).reductionDb;
        sink += l[kBlock - 1];
        pos = (pos + kBlock) % a.size();
    }
    return sink;
}
} // namespace

int main(int argc, char** argv)
{
#if defined(__SSE__) || defined(_M_X64)
    _mm_setcsr(_mm_getcsr() | 0x8040);
#endif
    const bool heavy = argc > 1 && std::strcmp(argv[1], "heavy") == 0;
    const bool tremolo = argc > 1 && std::strcmp(argv[1], "tremolo") == 0;
    const bool stereo = heavy || tremolo || (argc > 1 && std::strcmp(argv[1], "stereo") == 0);
    const int blocks = argc > 2 ? std::atoi(argv[2]) : 200;
    ob::Engine e;
    e.prepare(48000.0, kBlock);
    const auto a = bench::signal(6, 0.3f, kBlock * 64), b = bench::signal(7, 0.3f, kBlock * 64);
    std::vector<float> l(kBlock), r(kBlock);
    const ob::Params P = heavy ? obtest::heavyParams() : tremolo ? obtest::tremoloParams() : obtest::defaultParams();
    const float sink = runBlocks(e, P, a, stereo ? &b : nullptr, blocks, l.data(), r.data());
    std::printf("%s: %d blocks of %d, checksum %g\n", argc > 1 ? argv[1] : "default", blocks, kBlock,
                static_cast<double>(sink));
    return 0;
}
