/*
 * Builds the table of built-in presets that the processor hands to its bank at construction. An
 * entry holds a category, a name and a list of parameter ids with float values, and the list names
 * only departures from the defaults, which a load starts from. Settings that are enums in the
 * engine pass through choice(), so they end up as plain numbers beside the percentages and rates.
 * Nothing here consults the parameters themselves: the ids are bare strings the compiler cannot
 * check, so they and their values must agree with the processor's parameter layout. Each call
 * returns a new vector, and no state is kept.
 */
#include "presets/FactoryPresets.h"

#include "engine/Params.h"

namespace presets
{
namespace
{
// A choice as its parameter stores it: the index in the parameter's list.
template <typename Choice>
constexpr float choice(Choice c) noexcept
{
    // The number stored is the enumerator's own value: one with value 2 becomes 2.0f. That is the
    // right index only while the enum in the engine and the parameter's list of choices keep the
    // same order, so reordering either one silently changes what the presets below select. Small
    // whole numbers are exact in a float, so no rounding creeps in.
    return static_cast<float>(static_cast<int>(c));
}
} // namespace

// div indexes kSyncDivs (5 = 1/4, 8 = 1 bar, 10 = 4 bars).
std::vector<Preset> factoryPresets()
{
    // Position is the program number, counted from 0: "Default" is 0, "Gentle Sway" 1, "Slow
    // Gyrel" 2. An entry inserted in the middle shifts the number of each one after it, and the
    // count stated in the header must follow. Entries that give p1_rate also set p1_mode to free,
    // while those that give p1_div leave p1_mode out and take its default, so changing that
    // default would change them too. "Default" has an empty list and is simply the defaults. As an
    // example of the units, "Figure Eight Lead" has p1_div 8, one bar, and p1_width 85, a
    // percentage.
    return {
        { "Start", "Default", {} },
        { "Start", "Gentle Sway", { { "p1_div", 10.0f }, { "p1_width", 45.0f }, { "p1_depth", 30.0f } } },
        { "Pads", "Slow Gyrel",
          { { "p1_path", choice(ob::Path::gyrel) }, { "p1_div", 10.0f }, { "p1_width", 90.0f }, { "p1_depth", 90.0f },
            { "p1_mod_delay", 4.0f } } },
        { "Pads", "Breathing Pad",
          { { "p1_path", choice(ob::Path::drift) }, { "p1_mode", choice(ob::Mode::free) }, { "p1_rate", 0.12f }, { "p1_width", 70.0f },
            { "p1_depth", 60.0f }, { "p1_distance", 25.0f } } },
        { "Pads", "Two Moons",
          { { "p1_path", choice(ob::Path::gyrel) }, { "p1_div", 10.0f }, { "p1_width", 90.0f }, { "p1_depth", 80.0f },
            { "link", 1.0f }, { "level_p1", -3.0f }, { "level_p2", -3.0f } } },
        { "Pads", "Distant Swell",
          { { "p1_path", choice(ob::Path::gyrel) }, { "p1_div", 11.0f }, { "p1_distance", 70.0f }, { "p1_predelay", 25.0f },
            { "p1_depth", 100.0f }, { "p1_width", 100.0f } } },
        { "Reverb", "Moving Reverb Return",
          { { "p1_path", choice(ob::Path::drift) }, { "p1_mode", choice(ob::Mode::free) }, { "p1_rate", 0.08f }, { "p1_width", 60.0f },
            { "p1_depth", 40.0f }, { "p1_mod_delay", 1.0f } } },
        { "Reverb", "Wide Room Drift",
          { { "p1_path", choice(ob::Path::drift) }, { "p1_mode", choice(ob::Mode::free) }, { "p1_rate", 0.15f }, { "link", 1.0f },
            { "level_p2", 0.0f }, { "level_p1", 0.0f }, { "p1_distance", 30.0f } } },
        { "Vocals", "BGV Off Centre",
          { { "p1_mode", choice(ob::Mode::manual) }, { "p1_center", -55.0f }, { "p1_distance", 20.0f }, { "level_p2", 0.0f },
            { "link", 1.0f } } },
        { "Vocals", "Harmony Weave",
          { { "p1_path", choice(ob::Path::figure8) }, { "p1_div", 10.0f }, { "p1_width", 60.0f }, { "p1_depth", 35.0f },
            { "link", 1.0f }, { "level_p2", -1.0f }, { "level_p1", -1.0f } } },
        { "Vocals", "Ad-lib Fly-By",
          { { "p1_trigger", choice(ob::Trigger::ab) }, { "p1_mode", choice(ob::Mode::free) }, { "p1_rate", 1.2f }, { "p1_width", 100.0f },
            { "p1_mod_delay", 8.0f } } },
        { "Drums", "Living Hi-Hats",
          { { "p1_div", 9.0f }, { "p1_width", 25.0f }, { "p1_depth", 15.0f }, { "mix", 70.0f } } },
        { "Drums", "Bouncing Percussion",
          { { "p1_trigger", choice(ob::Trigger::ab) }, { "p1_mode", choice(ob::Mode::free) }, { "p1_rate", 3.0f }, { "p1_width", 80.0f },
            { "p1_trig_hp", 2000.0f } } },
        { "Drums", "Hit Restart Swirl",
          { { "p1_path", choice(ob::Path::gyrel) }, { "p1_trigger", choice(ob::Trigger::restart) }, { "p1_div", 7.0f }, { "p1_width", 90.0f },
            { "p1_depth", 80.0f } } },
        { "Drums", "Room Pump",
          { { "p1_path", choice(ob::Path::gyrel) }, { "p1_trigger", choice(ob::Trigger::depth) }, { "p1_div", 5.0f }, { "dyn_place", choice(ob::DynPlace::output) },
            { "drive", 9.0f }, { "character", -70.0f } } },
        { "Guitar", "Leslie-ish Spin",
          { { "p1_path", choice(ob::Path::gyrel) }, { "p1_mode", choice(ob::Mode::free) }, { "p1_rate", 5.5f }, { "p1_width", 70.0f },
            { "p1_depth", 100.0f }, { "p1_mod_delay", 1.5f } } },
        { "Guitar", "Tremolo Pan Eighths",
          { { "p1_div", 2.0f }, { "p1_shape", choice(ob::Shape::square) }, { "p1_width", 90.0f }, { "p1_depth", 0.0f } } },
        { "Synth", "Arp Ping-Pong",
          { { "p1_div", 5.0f }, { "p1_shape", choice(ob::Shape::triangle) }, { "p1_width", 100.0f }, { "p1_depth", 20.0f } } },
        { "Synth", "Figure Eight Lead",
          { { "p1_path", choice(ob::Path::figure8) }, { "p1_div", 8.0f }, { "p1_width", 85.0f }, { "p1_depth", 70.0f },
            { "p1_mod_delay", 5.0f } } },
        { "Synth", "Ramp Sweep", { { "p1_div", 9.0f }, { "p1_shape", choice(ob::Shape::ramp) }, { "p1_width", 100.0f } } },
        { "FX", "Roller Coaster",
          { { "p1_path", choice(ob::Path::figure8) }, { "p1_mode", choice(ob::Mode::free) }, { "p1_rate", 1.6f }, { "p1_width", 100.0f },
            { "p1_depth", 100.0f }, { "p1_mod_delay", 18.0f }, { "dyn_place", choice(ob::DynPlace::output) }, { "drive", 8.0f },
            { "character", 40.0f } } },
        { "FX", "Follow The Level", { { "p1_mode", choice(ob::Mode::input) }, { "p1_width", 90.0f }, { "p1_depth", 50.0f } } },
        { "FX", "Behind You", { { "p1_mode", choice(ob::Mode::manual) }, { "p1_front_back", 100.0f }, { "p1_distance", 35.0f } } },
        { "Mix Bus", "Subtle Air",
          { { "p1_path", choice(ob::Path::drift) }, { "p1_mode", choice(ob::Mode::free) }, { "p1_rate", 0.07f }, { "p1_width", 15.0f },
            { "p1_depth", 15.0f }, { "p1_mod_delay", 0.5f }, { "mix", 60.0f } } },
    };
}
} // namespace presets
