/*
 * Looks up each parameter's atomic value once and later reads those handles to build a block's
 * engine parameters. The constructor files the handles by panner and slot, so a snapshot needs no
 * lookups by id, locks or allocation of its own. The handles point into the value tree, which must
 * therefore outlive this object. Loads are relaxed and independent: a snapshot taken during a
 * preset change can mix old and new values.
 */
#include "processor/ParameterValues.h"

#include <cmath>

namespace
{
using params::GlobalParam;
using params::PannerParam;

float load(const std::atomic<float>* value) { return value->load(std::memory_order_relaxed); }

// Silences a level at the same threshold where levelText shows "Off", so the text and the sound
// agree.
float levelGain(float db) { return db <= kLevelOffDb ? 0.0f : dbToGainOrSilence(db); }

// A choice's engine enumerator, limited to its list.
template <typename Enum, typename Handles, typename Key> Enum choice(const Handles& handles, Key key)
{
    // The last legal index is one less than the list's size: with three choices a raw 7 gives 2,
    // so the cast stays within the list.
    return static_cast<Enum>(choiceIndex(load(handles[key]), params::def(key).choices.size - 1));
}
} // namespace

ParameterValues::ParameterValues(juce::AudioProcessorValueTreeState& apvts)
{
    for (const auto& e : params::all())
    {
        auto* value = apvts.getRawParameterValue(e.id);
        // The tree's layout must already hold each id in the table, because snapshot dereferences
        // the handles without checking them.
        jassert(value != nullptr);
        // A negative panner marks a global parameter; otherwise it is the index of the panner that
        // owns the slot.
        if (e.panner < 0)
            global[(size_t) e.slot] = value;
        else
            panner[e.panner].values[(size_t) e.slot] = value;
    }
}

ob::Params ParameterValues::snapshot(double bpm) const
{
    const auto& raw = *this;
    ob::Params out;
    for (int n = 0; n < 2; ++n)
    {
        const auto& r = panner[n];
        auto& p = out.panner[n];
        p.mode = choice<ob::Mode>(r, PannerParam::mode);
        p.path = choice<ob::Path>(r, PannerParam::path);
        p.shape = choice<ob::Shape>(r, PannerParam::shape);
        p.reverse = load(r[PannerParam::reverse]) > 0.5f;
        // Filled in whatever the mode is, and before the rate, which divides by it in sync.
        p.beats = syncBeats(load(r[PannerParam::div]));
        p.rate = p.mode == ob::Mode::sync ? (bpm / 60.0) / p.beats : (double) load(r[PannerParam::rate]);
        // Degrees to turns: 90 becomes 0.25.
        p.offset = load(r[PannerParam::offset]) / 360.0f;
        p.width = load(r[PannerParam::width]) * 0.01f;
        p.depth = load(r[PannerParam::depth]) * 0.01f;
        p.center = load(r[PannerParam::center]) * 0.01f;
        p.front_back = load(r[PannerParam::frontBack]) * 0.01f;
        p.distance = load(r[PannerParam::distance]) * 0.01f;
        p.predelay = load(r[PannerParam::predelay]);
        p.mod_delay = load(r[PannerParam::modDelay]);
        p.trigger = choice<ob::Trigger>(r, PannerParam::trigger);
        p.sens = load(r[PannerParam::sens]) * 0.01f;
        p.trig_hp = load(r[PannerParam::trigHp]);
    }
    out.link = load(raw[GlobalParam::link]) > 0.5f;
    out.dyn_place = choice<ob::DynPlace>(raw, GlobalParam::dynPlace);
    out.drive = load(raw[GlobalParam::drive]);
    out.character = load(raw[GlobalParam::character]) * 0.01f;
    out.dyn_hp = load(raw[GlobalParam::dynHp]);
    out.dyn_lp = load(raw[GlobalParam::dynLp]);
    // The input gain has no "Off" threshold of its own; it reaches zero only at the -100 dB floor
    // of dbToGainOrSilence.
    out.input = dbToGainOrSilence(load(raw[GlobalParam::input]));
    out.level_p1 = levelGain(load(raw[GlobalParam::levelP1]));
    out.level_p2 = levelGain(load(raw[GlobalParam::levelP2]));
    out.level_direct = levelGain(load(raw[GlobalParam::levelDirect]));
    out.mix = load(raw[GlobalParam::mix]) * 0.01f;
    return out;
}
