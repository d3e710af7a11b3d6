#include "editor/SpherePicture.h"

#include "engine/Link.h"
#include "processor/Parameters.h"

#include <cmath>

namespace sphere
{
Picture pictureOf(const ob::Params& params, const Readings& readings, const Marks& marks)
{
    Picture out;
    std::memset(&out, 0, sizeof(out));
    for (int i = 0; i < 2; ++i)
    {
        auto& p = out.panner[i];
        // The snapshot gives a level that is off no gain.
        p.audible = (i == 1 ? params.level_p2 : params.level_p1) > 0.0f;
        p.mirrored = i == 1 && params.link;

        const auto& s = ob::settingsOf(params, i);
        p.mode = s.mode;
        p.path = s.path;
        p.shape = s.shape;
        p.trigger = s.trigger;
        p.reverse = s.reverse;
        // The speed shows only in words: the division in SYNC, the rate in FREE (so the tempo,
        // which only sets a Sync rate, draws nothing).
        p.division = s.mode == ob::Mode::sync ? (int32_t) juce::jmax(0, syncDivIndex(s.beats)) : 0;
        p.rate = s.mode == ob::Mode::free ? (float) s.rate : 0.0f;
        p.offset = s.offset;
        p.width = s.width;
        p.depth = s.depth;
        p.center = s.center;
        p.frontBack = s.front_back;
        p.distance = juce::jlimit(0.0f, 1.0f, s.distance);

        // A panner that is off shows no marker, trail or flash, however it moves.
        if (p.audible != 0)
        {
            p.x = readings.position[i].x;
            p.y = readings.position[i].y;
            p.flash = marks.flash[i] > kFlashVisible ? marks.flash[i] : 0.0f;
            p.trail = marks.trail[i];
        }
    }
    out.directAudible = params.level_direct > 0.0f;
    out.dynamicsPlaced = params.dyn_place != ob::DynPlace::off;
    out.dynReductionDb = std::isfinite(readings.dynReductionDb) ? readings.dynReductionDb : 0.0f;
    out.selected = marks.selected == 1 ? 1 : 0;
    out.accent = marks.accent.getARGB();
    return out;
}
} // namespace sphere
