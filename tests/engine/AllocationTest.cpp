// The audio path allocates nothing after prepare().

#include "BlockLoop.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(Allocation, BlocksAfterPrepareAllocateNothing)
{
    ob::Engine e;
    e.prepare(48000.0, 512);
    std::vector<float> a(512, 0.25f), b(512, -0.25f), l(512), r(512);
    const ob::Params settings[] = {obtest::defaultParams(), obtest::heavyParams()};
    int counted = 0;
    for (int block = 0; block < 20; ++block)
    {
        // The settings pair, path, link and place repeat with a period of 12 blocks, so 20 blocks
        // cover the whole cycle.
        ob::Params P = settings[block % 2];
        P.panner[0].path = static_cast<ob::Path>(block % 4);
        P.link = block % 3 == 0;
        P.dyn_place = static_cast<ob::DynPlace>(block % 4);
        // Opened after the settings are copied, so that only the two engine calls fall inside the
        // counted scope.
        testsupport::CountAllocations scope;
        obtest::runBlock(e, P, a.data(), block % 2 ? b.data() : nullptr, 512, l.data(), r.data());
        obtest::runBlock(e, P, a.data(), nullptr, 100, l.data(), r.data()); // shorter blocks too
        counted += scope.count();
    }
    EXPECT_EQ(counted, 0);

    // Only a longer block than prepared grows the buffers, and only the first time.
    std::vector<float> big(1024, 0.1f), bl(1024), br(1024);
    {
        testsupport::CountAllocations scope;
        obtest::runBlock(e, settings[0], big.data(), nullptr, 1024, bl.data(), br.data());
        // Also shows that the counter does register allocations, which gives the zero counts in
        // this test their meaning.
        EXPECT_GT(scope.count(), 0);
    }
    // The growth came from a mono block with the default settings, yet it must also cover heavy
    // settings in stereo at that length.
    testsupport::CountAllocations scope;
    obtest::runBlock(e, settings[1], big.data(), big.data(), 1024, bl.data(), br.data());
    obtest::runBlock(e, settings[0], big.data(), nullptr, 512, bl.data(), br.data());
    EXPECT_EQ(scope.count(), 0);
}

} // namespace
