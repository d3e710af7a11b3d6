#pragma once

#include <cstdint>

namespace ob
{

// The choices, in the order of their parameters' lists (a choice parameter stores the index).
enum class Mode : int32_t
{
    sync,
    free,
    input,
    manual
};
enum class Path : int32_t
{
    swing,
    gyrel,
    figure8,
    drift
};
enum class Shape : int32_t
{
    smooth,
    triangle,
    ramp,
    square
};
enum class Trigger : int32_t
{
    off,
    restart,
    ab,
    speed,
    depth
};
enum class DynPlace : int32_t
{
    off,
    panner1,
    direct,
    output
};

// One panner's parameters for one block, already in engine units.
// The initialisers are never heard: the processor's snapshot overwrites every field.
struct PannerParams
{
    Mode mode = Mode::sync;
    Path path = Path::swing;
    Shape shape = Shape::smooth;
    bool reverse = false;
    double rate = 0.5;   // cycles per second
    double beats = 4.0;  // Sync: one cycle in quarter-note beats, for the lock to the song position
    float offset = 0.0f; // cycles, 0 … 1
    float width = 0.8f;
    float depth = 0.6f;
    float center = 0.0f;     // −1 left … +1 right
    float front_back = 0.0f; // −1 front … +1 back
    float distance = 0.0f;
    float predelay = 0.0f;  // ms
    float mod_delay = 3.0f; // ms
    Trigger trigger = Trigger::off;
    float sens = 0.5f;
    float trig_hp = 120.0f; // Hz
};

// Everything the engine needs for one block.
struct Params
{
    PannerParams panner[2];
    bool link = false;
    DynPlace dyn_place = DynPlace::off;
    float drive = 0.0f;      // dB
    float character = 0.0f;  // −1 comp … +1 dirt
    float dyn_hp = 20.0f;    // Hz
    float dyn_lp = 20000.0f; // Hz
    float input = 1.0f;      // linear gains from here on
    float level_p1 = 1.0f;
    float level_p2 = 0.0f;
    float level_direct = 0.0f;
    float mix = 1.0f; // 0 … 1, 1 = fully processed
};

// Where the host's song is. While it plays, each panner in Sync takes its phase from the song
// position (ppq / beats), so a looped or relocated song finds the path at the same place.
struct Transport
{
    bool playing = false; // the host plays and gives a song position
    double ppq = 0.0;     // song position in quarter-note beats
};

} // namespace ob
