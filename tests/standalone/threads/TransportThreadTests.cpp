#include "standalone/FileTransport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

// The message thread changes clips, tempo and play state while the audio thread renders, as a user
// opening file after file does. Every run must come whole from one clip: a clip freed or swapped
// under the audio thread would show as mixed or foreign samples (and to the sanitizers).
TEST(Threads, ClipsChangeHandsWhileTheTransportRenders)
{
    using standalone::Clip;
    constexpr double kRate = 48000.0;
    constexpr int kClips = 300;
    standalone::FileTransport t;
    t.prepare(kRate);
    t.setPlaying(true);

    std::atomic<bool> done{false};
    std::atomic<int> mixedRuns{0}, foreignSamples{0}, runs{0};
    std::thread audio(
        [&]
        {
            std::vector<float> l(256), r(256);
            while (!done.load())
            {
                const int n = t.render(l.data(), r.data(), 256);
                runs.fetch_add(1);
                for (int i = 0; i < n; ++i)
                {
                    if (l[(size_t) i] != l[0] || r[(size_t) i] != -l[0])
                        mixedRuns.fetch_add(1);
                    if (l[(size_t) i] < 0.0f || l[(size_t) i] > (float) kClips)
                        foreignSamples.fetch_add(1);
                }
                (void) t.getPosition();
            }
        });

    // On a busy machine the audio thread may not have run yet: the handovers wait for it now and
    // then, so they happen while it renders (bounded, so a stuck thread fails instead of hanging).
    const auto waitForRuns = [&](int atLeast)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (runs.load() < atLeast && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    };
    waitForRuns(1);
    for (int k = 1; k <= kClips; ++k)
    {
        if (k % 10 == 0)
            waitForRuns(runs.load() + 1);
        auto clip = std::make_unique<Clip>();
        clip->audio.setSize(2, 100 + k * 7);
        clip->audio.clear();
        juce::FloatVectorOperations::fill(clip->audio.getWritePointer(0), (float) k, clip->audio.getNumSamples());
        juce::FloatVectorOperations::fill(clip->audio.getWritePointer(1), (float) -k, clip->audio.getNumSamples());
        clip->rate = kRate;
        t.setClip(std::move(clip));
        t.setBpm(60.0 + k % 100);
        if (k % 37 == 0)
            t.setPlaying(!t.isPlaying());
        if (k % 3 == 0)
            t.releaseRetired();
        std::this_thread::yield();
    }
    done.store(true);
    audio.join();
    EXPECT_GT(runs.load(), 0);
    EXPECT_EQ(mixedRuns.load(), 0);
    EXPECT_EQ(foreignSamples.load(), 0);
}
