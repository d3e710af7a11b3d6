/*
 * Checks the parameter set a host sees: order and ids, names, units, ranges and defaults, the
 * curve between normalised and plain values, and the texts in both directions. The tests build
 * fresh processors, so values set in one cannot reach another. Lookups by id go through a helper
 * that throws on an unknown id. Values travel as plain numbers in the tables, are turned into the
 * host's 0 to 1 position by the parameter, and come back as text or as a plain number for
 * comparison. The text tests first fix the wording, then require shown and typed texts to read
 * back, and lastly that unreadable ones change nothing.
 */
#include "processor/GyrelProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Throws instead of returning null, so a misspelt id ends the test with that id in the message
// rather than with a null dereference. The reference belongs to the processor's parameter tree and
// is valid only while p lives.
juce::RangedAudioParameter& param(GyrelProcessor& p, const juce::String& id)
{
    auto* rp = p.apvts.getParameter(id);
    if (rp == nullptr)
        throw std::runtime_error(("no parameter " + id).toStdString());
    return *rp;
}

// Takes the route a host takes: plain value to normalised position, then position to text. The
// text therefore reflects what the parameter makes of that position, including its snapping, and
// not the raw number passed in. The 64 is the maximum text length, ample for the texts here.
juce::String textOf(GyrelProcessor& p, const juce::String& id, float plain)
{
    auto& rp = param(p, id);
    return rp.getText(rp.convertTo0to1(plain), 64);
}
} // namespace

TEST(Parameters, HostSeesFortyEightInTableOrder)
{
    GyrelProcessor p;
    const auto& list = p.getParameters();
    // Stops the test on a mismatch, because the loop below indexes the list up to 47.
    ASSERT_EQ(list.size(), 48);

    // These 17 suffixes are used once per panner, giving 34 ids; the 14 shared ones appended below
    // bring the total to 48. So p2_mode sits at position 17, link at 34 and compare at 47.
    const char* suffixes[] = {"mode",     "path",      "shape",   "reverse", "div",        "rate",
                              "offset",   "width",     "depth",   "center",  "front_back", "distance",
                              "predelay", "mod_delay", "trigger", "sens",    "trig_hp"};
    juce::StringArray expected;
    for (int n = 0; n < 2; ++n)
        for (auto* s : suffixes)
            expected.add(ids::p(n, s));
    expected.addArray(juce::StringArray{"link", "dyn_place", "drive", "character", "dyn_hp", "dyn_lp", "input",
                                        "level_p1", "level_p2", "level_direct", "mix", "output", "gain_match",
                                        "compare"});

    for (int i = 0; i < 48; ++i)
    {
        // The list holds base class pointers that have no id or version hint, so the cast is
        // needed to reach them. A null result ends the test before it is dereferenced.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(list[i]);
        ASSERT_NE(withId, nullptr);
        EXPECT_EQ(withId->getParameterID(), expected[i]) << "position " << i;
        EXPECT_EQ(withId->getVersionHint(), 1);
    }
    // The expected list above is built with ids::p itself, so a wrong prefix there would have to
    // be caught by other means. These two literals pin the spelling: a zero-based panner number
    // becomes a one-based prefix.
    EXPECT_EQ(ids::p(0, "mode"), "p1_mode");
    EXPECT_EQ(ids::p(1, "trig_hp"), "p2_trig_hp");
}

TEST(Parameters, NamesLabelsDefaultsAndRanges)
{
    GyrelProcessor p;
    struct Case
    {
        const char* id;
        const char* name;
        const char* label;
        // Plain units, as the label gives them, not normalised positions.
        float lo, hi, def;
    };
    const Case cases[] = {
        {"p1_rate", "Panner 1 Rate", "Hz", 0.02f, 8.0f, 0.25f},
        {"p1_offset", "Panner 1 Offset", "deg", 0.0f, 360.0f, 0.0f},
        {"p1_width", "Panner 1 Width", "%", 0.0f, 100.0f, 80.0f},
        {"p2_width", "Panner 2 Width", "%", 0.0f, 100.0f, 60.0f},
        {"p2_center", "Panner 2 Position", "", -100.0f, 100.0f, 0.0f},
        {"p1_front_back", "Panner 1 Front/Back", "", -100.0f, 100.0f, 0.0f},
        {"p1_predelay", "Panner 1 Pre-Delay", "ms", 0.0f, 100.0f, 0.0f},
        {"p1_mod_delay", "Panner 1 Mod Delay", "ms", 0.0f, 20.0f, 2.0f},
        {"p2_trig_hp", "Panner 2 Trigger HP", "Hz", 20.0f, 5000.0f, 120.0f},
        {"p1_sens", "Panner 1 Sensitivity", "%", 0.0f, 100.0f, 50.0f},
        {"drive", "Drive", "dB", 0.0f, 24.0f, 6.0f},
        {"character", "Comp/Dirt", "", -100.0f, 100.0f, -40.0f},
        {"dyn_hp", "Dynamics HP", "Hz", 20.0f, 1000.0f, 20.0f},
        {"dyn_lp", "Dynamics LP", "Hz", 1000.0f, 20000.0f, 20000.0f},
        {"input", "Input", "dB", -24.0f, 12.0f, 0.0f},
        {"level_p1", "Panner 1 Level", "dB", -60.0f, 6.0f, 0.0f},
        {"level_p2", "Panner 2 Level", "dB", -60.0f, 6.0f, -60.0f},
        {"level_direct", "Direct Level", "dB", -60.0f, 6.0f, -60.0f},
        {"mix", "Mix", "%", 0.0f, 100.0f, 100.0f},
        {"output", "Output", "dB", -24.0f, 24.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        auto& rp = param(p, c.id);
        EXPECT_EQ(rp.getName(100), c.name);
        EXPECT_EQ(rp.getLabel(), c.label);
        EXPECT_FLOAT_EQ(rp.getNormalisableRange().start, c.lo);
        EXPECT_FLOAT_EQ(rp.getNormalisableRange().end, c.hi);
        // The default is stored as a normalised position, so it has to be converted back before it
        // can be compared with the table.
        EXPECT_FLOAT_EQ(rp.convertFrom0to1(rp.getDefaultValue()), c.def);
        // The raw value is already plain. On a new processor it must equal the default before any
        // host or preset has touched it.
        EXPECT_FLOAT_EQ(p.apvts.getRawParameterValue(c.id)->load(), c.def);
    }

    // Choices and switches: name, choice list and default index.
    struct ChoiceCase
    {
        const char* id;
        const char* name;
        int count;
        // Zero-based index into the choice list; defText must be the entry at that index. For
        // p1_div, index 8 is the ninth entry, "1 bar".
        int def;
        const char* defText;
    };
    const ChoiceCase choices[] = {
        {"p1_mode", "Panner 1 Motion", 4, 0, "Sync"},     {"p1_path", "Panner 1 Path", 4, 0, "Swing"},
        {"p2_path", "Panner 2 Path", 4, 1, "Gyrel"},      {"p1_shape", "Panner 1 Shape", 4, 0, "Smooth"},
        {"p1_div", "Panner 1 Sync Rate", 12, 8, "1 bar"}, {"p2_div", "Panner 2 Sync Rate", 12, 9, "2 bars"},
        {"p2_trigger", "Panner 2 Trigger", 5, 0, "Off"},  {"dyn_place", "Dynamics On", 4, 0, "Off"},
    };
    for (const auto& c : choices)
    {
        SCOPED_TRACE(c.id);
        // The cast also checks the kind of parameter: a float or a switch under this id would give
        // null.
        auto* choice = dynamic_cast<juce::AudioParameterChoice*>(&param(p, c.id));
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->getName(100), c.name);
        EXPECT_EQ(choice->choices.size(), c.count);
        EXPECT_EQ(choice->getIndex(), c.def);
        EXPECT_EQ(choice->getCurrentValueAsText(), c.defText);
    }
    for (auto* id : {"p1_reverse", "p2_reverse", "link", "gain_match", "compare"})
    {
        SCOPED_TRACE(id);
        auto* sw = dynamic_cast<juce::AudioParameterBool*>(&param(p, id));
        ASSERT_NE(sw, nullptr);
        EXPECT_FALSE(sw->get());
        EXPECT_EQ(sw->getCurrentValueAsText(), "Off");
    }
    EXPECT_EQ(param(p, "link").getName(100), "Link Panners");
    EXPECT_EQ(param(p, "compare").getName(100), "Compare (Dry)");

    auto* trig = dynamic_cast<juce::AudioParameterChoice*>(&param(p, "p1_trigger"));
    EXPECT_EQ(trig->choices.joinIntoString(","), "Off,Restart,A/B,Speed,Depth");
    auto* div = dynamic_cast<juce::AudioParameterChoice*>(&param(p, "p1_div"));
    // Order matters as much as wording, since the raw value is the index: an entry inserted before
    // "1 bar" would turn a stored 8 into a different length.
    EXPECT_EQ(div->choices.joinIntoString(","), "1/16,1/8T,1/8,1/8D,1/4T,1/4,1/4D,1/2,1 bar,2 bars,4 bars,8 bars");
}

TEST(Parameters, SkewPlacesValuesWhereTheHostExpects)
{
    GyrelProcessor p;
    // Normalised position = ((v - lo) / (hi - lo)) ^ skew.
    struct Case
    {
        const char* id;
        float value;
        // Worked out in double from the formula, independently of the parameter's own float
        // conversion.
        double normalised;
    };
    // A skew below 1 gives the low end more travel: 0.25 Hz is about 3% of the way from 0.02 to 8
    // Hz but sits near position 0.29. With 2.2 the top gets more: 0 dB is 60/66 of the level range
    // and sits near 0.81. Width and output are linear.
    const Case cases[] = {
        {"p1_rate", 0.25f, std::pow((0.25 - 0.02) / 7.98, 0.35)},
        {"p1_predelay", 25.0f, 0.5},
        {"p1_mod_delay", 5.0f, std::pow(0.25, 0.6)},
        {"p1_trig_hp", 120.0f, std::pow(100.0 / 4980.0, 0.3)},
        {"dyn_hp", 500.0f, std::pow(480.0 / 980.0, 0.4)},
        {"dyn_lp", 5000.0f, std::pow(4000.0 / 19000.0, 0.4)},
        {"level_p1", 0.0f, std::pow(60.0 / 66.0, 2.2)},
        {"p1_width", 25.0f, 0.25},
        {"output", 0.0f, 0.5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_NEAR(param(p, c.id).convertTo0to1(c.value), c.normalised, 1e-5);
    }
    // Steps: values snap to the interval.
    EXPECT_FLOAT_EQ(param(p, "p1_rate").convertFrom0to1(param(p, "p1_rate").convertTo0to1(1.23449f)), 1.234f);
    // Whole degrees for the offset and hundredths of a millisecond for the modulation delay.
    EXPECT_FLOAT_EQ(param(p, "p1_offset").getNormalisableRange().interval, 1.0f);
    EXPECT_FLOAT_EQ(param(p, "p1_mod_delay").getNormalisableRange().interval, 0.01f);
}

TEST(Parameters, ValueTexts)
{
    GyrelProcessor p;
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    // Several rows sit on either side of a switch in format. A rate has two decimals below 1 Hz
    // and one from there, so 0.999 shows as "1.00 Hz" but 1.0 as "1.0 Hz"; the delays drop their
    // decimal at 10 ms in the same way, decided before rounding. Levels and input carry a plus
    // sign, drive and output do not. The dynamics filters read "Off" at their open end: the bottom
    // for dyn_hp, the top for dyn_lp.
    const Case cases[] = {
        {"level_p1", -59.95f, "Off"},
        {"level_p1", -60.0f, "Off"},
        {"level_p1", -59.9f, "-59.9 dB"},
        {"level_p2", 0.0f, "0.0 dB"},
        {"level_direct", 0.1f, "+0.1 dB"},
        {"level_p1", -12.5f, "-12.5 dB"},
        {"p1_rate", 0.999f, "1.00 Hz"},
        {"p1_rate", 1.0f, "1.0 Hz"},
        {"p1_rate", 0.25f, "0.25 Hz"},
        {"p1_rate", 2.0f, "2.0 Hz"},
        {"p1_mod_delay", 9.96f, "10.0 ms"},
        {"p1_predelay", 10.0f, "10 ms"},
        {"p1_mod_delay", 2.0f, "2.0 ms"},
        {"p1_predelay", 35.0f, "35 ms"},
        {"p1_trig_hp", 999.0f, "999 Hz"},
        {"p1_trig_hp", 1000.0f, "1.00 kHz"},
        {"p1_trig_hp", 5000.0f, "5.00 kHz"},
        {"p1_trig_hp", 1500.0f, "1.50 kHz"},
        {"p1_trig_hp", 120.0f, "120 Hz"},
        {"p1_center", -0.4f, "Centre"},
        {"p1_center", 0.4f, "Centre"},
        {"p1_center", -100.0f, "L 100"},
        {"p1_center", -35.0f, "L 35"},
        {"p1_center", 100.0f, "R 100"},
        {"p1_front_back", -50.0f, "Front 50"},
        {"p1_front_back", 0.0f, "Beside"},
        {"p1_front_back", 20.0f, "Back 20"},
        {"p1_offset", 90.0f, "90\xc2\xb0"},
        {"p1_width", 60.0f, "60%"},
        {"p1_width", 33.3f, "33.3%"},
        {"mix", 100.0f, "100%"},
        {"drive", 6.0f, "6.0 dB"},
        {"output", -3.5f, "-3.5 dB"},
        {"output", 2.0f, "2.0 dB"},
        {"character", -40.0f, "Comp 40"},
        {"character", 0.0f, "Both"},
        {"character", 75.0f, "Dirt 75"},
        {"dyn_hp", 20.0f, "Off"},
        {"dyn_hp", 21.0f, "21 Hz"},
        {"dyn_hp", 150.0f, "150 Hz"},
        {"dyn_lp", 19950.0f, "Off"},
        {"dyn_lp", 19900.0f, "19.9 kHz"},
        {"dyn_lp", 8500.0f, "8.5 kHz"},
        {"input", 6.0f, "+6.0 dB"},
        {"input", 0.0f, "0.0 dB"},
        {"input", -12.0f, "-12.0 dB"},
    };
    // The degree sign is two UTF-8 bytes, so the expected text must be decoded as UTF-8 rather
    // than built from plain characters.
    for (const auto& c : cases)
        EXPECT_EQ(textOf(p, c.id, c.value), juce::String(juce::CharPointer_UTF8(c.text))) << c.id << " at " << c.value;

    // The functions themselves, off the parameter grid.
    EXPECT_EQ(positionText(0.5f), "Centre"); // ties go to even
    // Also a tie, and it goes up to 2 where 0.5 went down to 0; rounding halves upwards would have
    // given "R 1" for the first.
    EXPECT_EQ(positionText(1.5f), "R 2");
    // Just above the value that reads "Off", so it keeps its number, rounded to one decimal.
    EXPECT_EQ(levelText(-59.94f), "-59.9 dB");
}

TEST(Parameters, ChoicesStoreTheirIndex)
{
    GyrelProcessor p;
    auto& div = param(p, "p1_div");
    div.setValueNotifyingHost(1.0f);
    // The top position maps to the last of the 12 entries, index 11, and the raw value holds that
    // index rather than 1.0.
    EXPECT_FLOAT_EQ(p.apvts.getRawParameterValue("p1_div")->load(), 11.0f);
    EXPECT_EQ(div.getCurrentValueAsText(), "8 bars");
}

// Every text a parameter shows reads back, through the host's text entry, as the value it shows:
// all 48 parameters at both ends, their default and values between.
TEST(ParameterText, EveryShownTextReadsBackAsItsValue)
{
    GyrelProcessor p;
    ASSERT_EQ(p.getParameters().size(), 48);
    for (auto* base : p.getParameters())
    {
        auto& rp = *dynamic_cast<juce::RangedAudioParameter*>(base);
        for (const float at :
             {0.0f, 0.03f, 0.1f, 0.25f, 0.37f, 0.5f, 0.62f, 0.75f, 0.9f, 0.97f, 1.0f, rp.getDefaultValue()})
        {
            const auto text = rp.getText(at, 64);
            const float back = rp.getValueForText(text);
            // Compares texts, not positions, because a text is rounded: many nearby positions can
            // share one, and reading it back need only land on a value that shows the same.
            EXPECT_EQ(rp.getText(back, 64), text) << rp.paramID << " at " << at;
            // A choice or switch must return to exactly the same index. Two entries with equal
            // texts would pass the comparison above but fail here.
            if (rp.isDiscrete())
            {
                EXPECT_EQ(rp.convertFrom0to1(back), rp.convertFrom0to1(at)) << rp.paramID << " " << text;
            }
        }
    }
}

// Typed texts, as the plug-in shows them or as a user writes them: any case and spacing, with or
// without the unit, kHz for Hz, a typographic minus, a choice's button text.
TEST(ParameterText, TypedTextsGiveTheirValues)
{
    GyrelProcessor p;
    struct Case
    {
        const char* id;
        // UTF-8 bytes where not plain ASCII. The minus sign and "12.0 dB" are separate literals
        // because a hex escape takes in every hex digit after it, so the 1 and 2 would otherwise
        // join its last byte.
        const char* text;
        float value;
    };
    // "1.00 Hz" gives 0.999 because two decimals are shown only below 1 Hz, and "10.0 ms" gives
    // 9.99 for the same reason. A bare number selects a choice by index, as "3" does for p1_mode,
    // and a number beyond the range is held at its end: a width of 150 becomes 100.
    const Case cases[] = {
        {"level_p1", "Off", -60.0f},
        {"level_p2",
         "\xe2\x88\x92"
         "12.0 dB",
         -12.0f},
        {"level_direct", "+3.0 dB", 3.0f},
        {"output", "-12.0 dB", -12.0f},
        {"input", "-12", -12.0f},
        {"p1_trig_hp", "1.50 kHz", 1500.0f},
        {"p2_trig_hp", "2.00 kHz", 2000.0f},
        {"p1_trig_hp", "120 Hz", 120.0f},
        {"p1_center", "L 35", -35.0f},
        {"p1_center", "l35", -35.0f},
        {"p2_center", "R 20", 20.0f},
        {"p1_center", "Centre", 0.0f},
        {"p1_front_back", "Front 50", -50.0f},
        {"p1_front_back", "back 20", 20.0f},
        {"character", "Comp 40", -40.0f},
        {"character", "Dirt 75", 75.0f},
        {"character", "both", 0.0f},
        {"p1_div", "2 bars", 9.0f},
        {"p1_div", "1/8T", 1.0f},
        {"p2_div", "4BARS", 10.0f},
        {"p1_path", "Figure 8", 2.0f},
        {"p1_path", "FIG 8", 2.0f},
        {"p2_path", "drift", 3.0f},
        {"p1_shape", "Tri", 1.0f},
        {"p1_trigger", "a/b", 2.0f},
        {"dyn_place", "PAN 1", 1.0f},
        {"p1_mode", "3", 3.0f},
        {"p1_reverse", "On", 1.0f},
        {"link", "off", 0.0f},
        {"dyn_hp", "Off", 20.0f},
        {"dyn_hp", "150 Hz", 150.0f},
        {"dyn_lp", "Off", 20000.0f},
        {"dyn_lp", "8.5 kHz", 8500.0f},
        {"p1_offset", "90\xc2\xb0", 90.0f},
        {"p1_rate", "0.25 Hz", 0.25f},
        {"p1_rate", "1.00 Hz", 0.999f},
        {"p1_rate", "1.0 Hz", 1.0f},
        {"p1_mod_delay", "10.0 ms", 9.99f},
        {"p1_predelay", "35ms", 35.0f},
        {"mix", "33.3%", 33.3f},
        {"p1_width", "150", 100.0f},
    };
    for (const auto& c : cases)
    {
        auto& rp = param(p, c.id);
        const float back = rp.convertFrom0to1(rp.getValueForText(juce::String(juce::CharPointer_UTF8(c.text))));
        // The expected value makes the same trip through the normalised position, so snapping and
        // float error of the curve affect both sides alike.
        EXPECT_FLOAT_EQ(back, rp.convertFrom0to1(rp.convertTo0to1(c.value))) << c.id << " '" << c.text << "'";
    }
}

// A text that cannot be read leaves the value where it was: the host gets the current value back.
TEST(ParameterText, UnreadableTextKeepsTheValue)
{
    GyrelProcessor p;
    struct Case
    {
        const char* id;
        const char* text;
    };
    // Each text fails in its own way: a unit of another kind, a number that is not finite, an
    // index between two choices, an empty text. "Off" is refused for p1_trig_hp although dyn_hp
    // accepts it and both start at 20 Hz.
    const Case cases[] = {
        {"p1_div", "3 bars"}, {"level_p1", "loud"},    {"p1_center", "Q 35"}, {"p1_width", "35 ms"},
        {"link", "maybe"},    {"p1_path", ""},         {"p1_rate", "nan"},    {"output", "-inf"},
        {"p1_mode", "1.5"},   {"dyn_place", "Panner"}, {"p1_trig_hp", "Off"},
    };
    for (const auto& c : cases)
    {
        auto& rp = param(p, c.id);
        // Snaps 0.7 to a legal value before setting it, so the stored position is one the
        // parameter can hold: p1_div goes from 7.7 to index 8, position 8/11. For link it means
        // on, so falling back to the default, off, would show.
        rp.setValueNotifyingHost(rp.convertTo0to1(rp.convertFrom0to1(0.7f)));
        // Both sides are normalised positions. Reading a text only returns a position, so
        // "unchanged" means it returns the current one.
        EXPECT_FLOAT_EQ(rp.getValueForText(c.text), rp.getValue()) << c.id << " '" << c.text << "'";
    }
}
