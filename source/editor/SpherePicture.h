#pragma once

#include "engine/Params.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace sphere
{
// What the sphere draws for one panner: the settings it is shown with (Panner 1's for a linked
// Panner 2), where it is and its marks. Every member is a 4-byte scalar, so the layout has no
// padding and two pictures compare whole, byte for byte.
struct PannerPicture
{
    int32_t audible;  // its level is not off: marker, trail and flash are drawn
    int32_t mirrored; // a linked Panner 2: Panner 1's settings, its path reflected
    ob::Mode mode;
    ob::Path path;
    ob::Shape shape;
    ob::Trigger trigger;
    int32_t reverse;
    int32_t division; // index of the tempo division, in SYNC
    float rate;       // cycles per second, in FREE
    float offset, width, depth, center, frontBack, distance;
    float x, y;     // position as published (0, 0 while not audible); drawn inside the unit disc
    float flash;    // hit flash as drawn: 0 once too faint to show
    uint32_t trail; // changes whenever the trail does
};

// Everything a paint draws that can change while the view's size and pixel density stay. The
// view paints from this alone and repaints when a tick finds it different from the last painted
// one, so whatever is drawn is compared.
struct Picture
{
    PannerPicture panner[2];
    int32_t directAudible;
    int32_t dynamicsPlaced;
    float dynReductionDb; // as drawn: 0 when unreadable
    int32_t selected;     // the panner the editor shows, 0 or 1
    uint32_t accent;      // the skin's accent, ARGB
};

static_assert(std::is_trivially_copyable_v<Picture> && alignof(Picture) == 4 && sizeof(PannerPicture) % 4 == 0
              && sizeof(Picture) % 4 == 0);

// Byte for byte: a reading stuck at the same value compares the same, NaN included.
[[nodiscard]] inline bool operator==(const Picture& a, const Picture& b)
{
    return std::memcmp(&a, &b, sizeof(Picture)) == 0;
}
[[nodiscard]] inline bool operator!=(const Picture& a, const Picture& b) { return !(a == b); }

// `base` with the moving parts of `from`: both panners' positions, flashes and trails, or those of
// one panner. A picture that equals this for its last painted one differs from it only where
// things move.
[[nodiscard]] inline Picture withMovesOf(Picture base, const Picture& from, int panner)
{
    auto& to = base.panner[panner];
    const auto& moved = from.panner[panner];
    to.x = moved.x;
    to.y = moved.y;
    to.flash = moved.flash;
    to.trail = moved.trail;
    return base;
}
[[nodiscard]] inline Picture withMovesOf(Picture base, const Picture& from)
{
    return withMovesOf(withMovesOf(base, from, 0), from, 1);
}

// The view's own marks, kept between ticks.
struct Marks
{
    float flash[2]{};
    uint32_t trail[2]{};
    int selected = 0;
    juce::Colour accent;
};

// What the published values say at one moment.
struct Readings
{
    juce::Point<float> position[2];
    float dynReductionDb = 0.0f;
};

// A hit flash this faint or fainter is no longer drawn.
inline constexpr float kFlashVisible = 0.05f;

// The picture of these parameters (in engine units), readings and marks. Starts from all zero
// bytes, so a picture holds nothing but what is set here.
[[nodiscard]] Picture pictureOf(const ob::Params& params, const Readings& readings, const Marks& marks);
} // namespace sphere
