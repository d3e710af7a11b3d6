#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench
{
// Noise with a short loud burst every 14000 samples (about 0.3 s), which keeps the triggers busy.
inline std::vector<float> signal(uint32_t seed, float amp, size_t size)
{
    std::vector<float> s(size);
    for (auto& v : s)
    {
        seed = seed * 1664525u + 1013904223u;
        v = amp * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    for (size_t i = 0; i < s.size(); i += 14000)
        for (size_t k = 0; k < 64 && i + k < s.size(); ++k)
            s[i + k] = (k / 4) % 2 ? 0.9f : -0.9f;
    return s;
}
} // namespace bench
