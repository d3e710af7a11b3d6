/*
 * Checks the factory preset table as data, without loading a preset into a processor. One test
 * fixes the order, names and entry counts, one holds every entry against the ranges of a real
 * processor's parameters, and one compares chosen values. Presets are addressed by position here
 * and in the bank's tests, so moving a row affects both.
 */
#include "PresetTestSupport.h"
#include "presets/FactoryPresets.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace presettest;

TEST(FactoryPresets, AllTwentyFourInMenuOrder)
{
    struct Entry
    {
        const char* category;
        const char* name;
        size_t values;
    };
    // A row's position is its program number: row 6 is the one getProgramName(6) reports. The last
    // column counts the listed entries, so "Default" with 0 is purely the parameters' defaults.
    const Entry expected[] = {
        {"Start", "Default", 0},
        {"Start", "Gentle Sway", 3},
        {"Pads", "Slow Gyrel", 5},
        {"Pads", "Breathing Pad", 6},
        {"Pads", "Two Moons", 7},
        {"Pads", "Distant Swell", 6},
        {"Reverb", "Moving Reverb Return", 6},
        {"Reverb", "Wide Room Drift", 7},
        {"Vocals", "BGV Off Centre", 5},
        {"Vocals", "Harmony Weave", 7},
        {"Vocals", "Ad-lib Fly-By", 5},
        {"Drums", "Living Hi-Hats", 4},
        {"Drums", "Bouncing Percussion", 5},
        {"Drums", "Hit Restart Swirl", 5},
        {"Drums", "Room Pump", 6},
        {"Guitar", "Leslie-ish Spin", 6},
        {"Guitar", "Tremolo Pan Eighths", 4},
        {"Synth", "Arp Ping-Pong", 4},
        {"Synth", "Figure Eight Lead", 5},
        {"Synth", "Ramp Sweep", 3},
        {"FX", "Roller Coaster", 9},
        {"FX", "Follow The Level", 3},
        {"FX", "Behind You", 3},
        {"Mix Bus", "Subtle Air", 7},
    };
    const auto list = presets::factoryPresets();
    // Stops the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i].category, expected[i].category) << i;
        EXPECT_EQ(list[i].name, expected[i].name) << i;
        EXPECT_EQ(list[i].values.size(), expected[i].values) << list[i].name;
    }
}

TEST(FactoryPresets, EveryValueNamesAParameterAndLiesInItsRange)
{
    // Needed only for its parameter definitions.
    GyrelProcessor p;
    for (const auto& preset : presets::factoryPresets())
        for (const auto& v : preset.values)
        {
            auto* rp = p.apvts.getParameter(v.id);
            // Has to stop the test, as the pointer is used on the next line.
            ASSERT_NE(rp, nullptr) << preset.name << ": " << v.id;
            const auto& range = rp->getNormalisableRange();
            EXPECT_TRUE(std::isfinite(v.value)) << preset.name << ": " << v.id;
            EXPECT_GE(v.value, range.start) << preset.name << ": " << v.id;
            EXPECT_LE(v.value, range.end) << preset.name << ": " << v.id;
            // Choices and switches are given as whole indices.
            if (dynamic_cast<juce::AudioParameterFloat*>(rp) == nullptr)
            {
                // A value such as 1.6 would lie in range, yet a load would snap it to 2, so the
                // table would not say what is heard.
                EXPECT_EQ(v.value, std::round(v.value)) << preset.name << ": " << v.id;
            }
            // Presets leave the A/B switches alone and only shape Panner 1 and the globals.
            EXPECT_NE(v.id, "compare");
            EXPECT_NE(v.id, "gain_match");
            EXPECT_FALSE(v.id.startsWith("p2_")) << preset.name;
        }
}

TEST(FactoryPresets, SpotValuesInTheirOwnUnits)
{
    const auto list = presets::factoryPresets();
    auto valueOf = [&](size_t preset, const char* id)
    {
        for (const auto& v : list[preset].values)
            if (v.id == id)
                return v.value;
        // NAN equals nothing, itself included, so an ID missing from the preset fails the
        // comparison instead of matching by chance.
        return NAN;
    };
    // The table's floats are read directly with no conversion to parameter units, so exact
    // comparison works.
    EXPECT_EQ(valueOf(3, "p1_rate"), 0.12f);    // Hz, as the nearest float
    EXPECT_EQ(valueOf(8, "p1_center"), -55.0f); // percent, negative = left
    EXPECT_EQ(valueOf(12, "p1_trig_hp"), 2000.0f);
    EXPECT_EQ(valueOf(14, "character"), -70.0f);
    EXPECT_EQ(valueOf(14, "dyn_place"), 3.0f); // Output
    EXPECT_EQ(valueOf(22, "p1_front_back"), 100.0f);
    EXPECT_EQ(valueOf(23, "p1_mod_delay"), 0.5f);
    EXPECT_EQ(valueOf(23, "mix"), 60.0f);

    // Order matters where a preset sets both levels: the table's order is kept.
    ASSERT_EQ(list[7].values.size(), 7u);
    // A load applies entries in list order, so swapping these two would change the sequence a host
    // sees. The size check above keeps both indices within the list.
    EXPECT_EQ(list[7].values[4].id, "level_p2");
    EXPECT_EQ(list[7].values[5].id, "level_p1");
}
