#include "engine/Engine.h"

#include <algorithm>
#include <cmath>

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
}

void Engine::resize(int n)
{
    const auto size = static_cast<size_t>(std::max(n, 1));
    for (auto* buffer : { &mono, &xs1, &ys1, &xs2, &ys2, &pan1L, &pan1R, &pan2L, &pan2R, &directL,
                          &directR, &inL, &inR })
        buffer->assign(size, 0.0f);
}

} // namespace ob
