/*
 * Turns the live parameter values into one block's engine parameters. Percentages become
 * fractions, degrees become parts of a turn and decibels become linear gains, while raw choice
 * numbers are limited before they are cast to enumerators. Each value is a separate relaxed load,
 * so a change arriving midway may show in some fields and not in others.
 */
#include "processor/GyrelProcessor.h"

#include <cmath>

namespace
{
float load(const std::atomic<float>* value) { return value->load(std::memory_order_relaxed); }

// At or below the off threshold the gain is exactly zero, not just very small.
float levelGain(float db) { return db <= kLevelOffDb ? 0.0f : dbToGainOrSilence(db); }
} // namespace

ob::Params GyrelProcessor::currentParams(double bpm) const
{
    ob::Params out;
    for (int n = 0; n < 2; ++n)
    {
        const auto& r = raw.panner[n];
        auto& p = out.panner[n];
        p.mode = static_cast<ob::Mode>(choiceIndex(load(r.mode), 3));
        p.path = static_cast<ob::Path>(choiceIndex(load(r.path), 3));
        p.shape = static_cast<ob::Shape>(choiceIndex(load(r.shape), 3));
        p.reverse = load(r.reverse) > 0.5f;
        // Reads p.mode, so the mode has to be set first. In sync, 120 bpm is 2 beats a second, and
        // a 4-beat division gives 2 / 4 = 0.5 Hz.
        p.rate = p.mode == ob::Mode::sync ? (bpm / 60.0) / syncBeats(load(r.div)) : (double) load(r.rate);
        p.offset = load(r.offset) / 360.0f;
        p.width = load(r.width) * 0.01f;
        p.depth = load(r.depth) * 0.01f;
        p.center = load(r.center) * 0.01f;
        p.front_back = load(r.frontBack) * 0.01f;
        p.distance = load(r.distance) * 0.01f;
        p.predelay = load(r.predelay);
        p.mod_delay = load(r.modDelay);
        p.trigger = static_cast<ob::Trigger>(choiceIndex(load(r.trigger), 4));
        p.sens = load(r.sens) * 0.01f;
        p.trig_hp = load(r.trigHp);
    }
    out.link = load(raw.link) > 0.5f;
    out.dyn_place = static_cast<ob::DynPlace>(choiceIndex(load(raw.dynPlace), 3));
    out.drive = load(raw.drive);
    out.character = load(raw.character) * 0.01f;
    out.dyn_hp = load(raw.dynHp);
    out.dyn_lp = load(raw.dynLp);
    out.input = dbToGainOrSilence(load(raw.input));
    out.level_p1 = levelGain(load(raw.levelP1));
    out.level_p2 = levelGain(load(raw.levelP2));
    out.level_direct = levelGain(load(raw.levelDirect));
    out.mix = load(raw.mix) * 0.01f;
    return out;
}
