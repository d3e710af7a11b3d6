// Counts heap allocations so the audio path can be shown to make none after prepare().

#include "BlockLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };
} // namespace

void* operator new(std::size_t size)
{
    if (counting.load())
        allocations.fetch_add(1);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace
{

TEST(Allocation, BlocksAfterPrepareAllocateNothing)
{
    ob::Engine e;
    e.prepare(48000.0, 512);
    std::vector<float> a(512, 0.25f), b(512, -0.25f), l(512), r(512);
    const ob::Params settings[] = { obtest::defaultParams(), obtest::heavyParams() };
    counting = true;
    for (int block = 0; block < 20; ++block)
    {
        ob::Params P = settings[block % 2];
        P.panner[0].path = static_cast<ob::Path>(block % 4);
        P.link = block % 3 == 0;
        P.dyn_place = static_cast<ob::DynPlace>(block % 4);
        obtest::runBlock(e, P, a.data(), block % 2 ? b.data() : nullptr, 512, l.data(), r.data());
        obtest::runBlock(e, P, a.data(), nullptr, 100, l.data(), r.data()); // shorter blocks too
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);

    // Only a longer block than prepared grows the buffers.
    std::vector<float> big(1024, 0.1f), bl(1024), br(1024);
    counting = true;
    obtest::runBlock(e, settings[0], big.data(), nullptr, 1024, bl.data(), br.data());
    counting = false;
    EXPECT_GT(allocations.load(), 0);
    EXPECT_EQ(e.mono.size(), 1024u);
}

} // namespace
