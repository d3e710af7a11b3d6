#pragma once

#include <atomic>

// What the processor publishes for the editor: written with an exchange on the audio thread
// (the levels early in the block, the rest at its end), read with a load on the message thread;
// one atomic each, no ordering between them.
struct Published
{
    std::atomic<float> posX[2]{0.0f, 0.0f}; // each panner's last position of the block
    std::atomic<float> posY[2]{0.0f, 0.0f};
    std::atomic<int> hits[2]{0, 0}; // hits counted so far; a linked Panner 2 shows Panner 1's
    std::atomic<float> dynReductionDb{0.0f};
    std::atomic<float> inputDb{-100.0f};
    std::atomic<float> outputDb{-100.0f};
    std::atomic<float> matchDb{0.0f};
    std::atomic<float> hostBpm{120.0f};
};
