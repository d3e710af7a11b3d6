#pragma once

#include "engine/Params.h"
#include "engine/PathShape.h"

#include <algorithm>

namespace ob
{

// Linked, Panner 2 has no motion of its own: it runs on Panner 1's settings and sits at Panner
// 1's position reflected through Panner 1's centre point. The engine and the editor's sphere
// both take the mirror from here.

// The settings a panner runs on: Panner 1's for a linked Panner 2.
[[nodiscard]] inline const PannerParams& settingsOf(const Params& P, int panner) noexcept
{
    return P.panner[panner == 1 && P.link ? 0 : panner];
}

// Panner 1's centre point, through which a linked Panner 2 is reflected.
[[nodiscard]] inline PathPoint mirrorPivot(const PannerParams& leader) noexcept
{
    return {leader.center, leader.front_back};
}

// Where a linked Panner 2 is when Panner 1 is at q, kept inside the square.
[[nodiscard]] inline PathPoint linkMirror(PathPoint pivot, PathPoint q) noexcept
{
    return {std::clamp(2.0f * pivot.x - q.x, -1.0f, 1.0f), std::clamp(2.0f * pivot.y - q.y, -1.0f, 1.0f)};
}

} // namespace ob
