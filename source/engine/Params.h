#pragma once

#include <cstdint>

namespace ob
{

// One panner's parameters for one block, already in engine units.
// The initialisers are never heard: the processor's snapshot overwrites every field.
struct PannerParams
{
    int32_t mode = 0;    // 0 Sync, 1 Free, 2 Input, 3 Manual
    int32_t path = 0;    // 0 Swing, 1 Gyrel, 2 Figure 8, 3 Drift
    int32_t shape = 0;   // 0 Smooth, 1 Triangle, 2 Ramp, 3 Square
    bool reverse = false;
    double rate = 0.5;   // cycles per second
    float offset = 0.0f; // cycles, 0 … 1
    float width = 0.8f;
    float depth = 0.6f;
    float center = 0.0f;     // −1 left … +1 right
    float front_back = 0.0f; // −1 front … +1 back
    float distance = 0.0f;
    float predelay = 0.0f;  // ms
    float mod_delay = 3.0f; // ms
    int32_t trigger = 0;    // 0 Off, 1 Restart, 2 A/B, 3 Speed, 4 Depth
    float sens = 0.5f;
    float trig_hp = 120.0f; // Hz
};

// Everything the engine needs for one block.
struct Params
{
    PannerParams panner[2];
    bool link = false;
    int32_t dyn_place = 0; // 0 Off, 1 Panner 1, 2 Direct, 3 Output
    float drive = 0.0f;    // dB
    float character = 0.0f; // −1 comp … +1 dirt
    float dyn_hp = 20.0f;    // Hz
    float dyn_lp = 20000.0f; // Hz
    float input = 1.0f;      // linear gains from here on
    float level_p1 = 1.0f;
    float level_p2 = 0.0f;
    float level_direct = 0.0f;
    float mix = 1.0f; // 0 … 1, 1 = fully processed
};

} // namespace ob
