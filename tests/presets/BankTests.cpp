/*
 * Checks preset loading, program access and the edited state through a processor's bank, and
 * through extra banks built over the same parameter tree with made-up values. Tests that load over
 * existing values scramble the parameters first, so that a leftover cannot pass for a loaded
 * value. A load puts the parameters at their defaults, applies the preset's listed values in
 * order, then records the preset's index. Two A/B switches stay out of both loading and
 * comparison, which is why the counts below are 46.
 */
#include "PresetTestSupport.h"
#include "presets/Bank.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>

using namespace presettest;

namespace
{
// Must name the same IDs as bank.keep; the first test compares that list with these two.
bool isKept(const juce::String& id) { return id == "compare" || id == "gain_match"; }

juce::String idAt(GyrelProcessor& p, int index) { return at(p, index).paramID; }

// Records what a host and the tree's listeners see, in one sequence.
struct Recorder : juce::AudioProcessorListener, juce::ValueTree::Listener
{
    struct Event
    {
        char kind; // 'b' gesture begin, 'v' value, 'e' gesture end, 'p' preset property
        int index;
        // Normalised value for 'v' and 0 for the other kinds; a 'p' event also has index -1, as it
        // belongs to no parameter.
        float value;
    };
    std::vector<Event> events;

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float v) override
    {
        events.push_back({'v', index, v});
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        events.push_back({'b', index, 0.0f});
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        events.push_back({'e', index, 0.0f});
    }
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& property) override
    {
        // Other properties are dropped, because the sequence test counts the events exactly.
        if (property.toString() == "preset")
            events.push_back({'p', -1, 0.0f});
    }
};

// Inside the tests plain Bank means this fixture, so the class under test has to be written
// presets::Bank.
class Bank : public ::testing::Test
{
protected:
    // Declared before the reference below, which is bound to a member of it.
    GyrelProcessor p;
    presets::Bank& bank = p.bank;
};
} // namespace

TEST_F(Bank, FreshInstanceHasNoPresetAndReadsAsProgramZero)
{
    // The bank says -1 for no preset, while the program interface has to report a valid index and
    // says 0.
    EXPECT_EQ(bank.current(), -1);
    EXPECT_TRUE(bank.snapshot().empty());
    EXPECT_FALSE(bank.edited());
    EXPECT_EQ(p.getNumPrograms(), 24);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_FALSE(p.apvts.state.hasProperty("preset"));

    // Edits before any load are not "edited": there is nothing to compare with.
    param(p, "p1_width").setValueNotifyingHost(0.1f);
    EXPECT_FALSE(bank.edited());

    EXPECT_EQ(bank.keep, juce::StringArray({"compare", "gain_match"}));
}

TEST_F(Bank, ProgramNames)
{
    EXPECT_EQ(p.getProgramName(0), "Start: Default");
    EXPECT_EQ(p.getProgramName(6), "Reverb: Moving Reverb Return");
    EXPECT_EQ(p.getProgramName(23), "Mix Bus: Subtle Air");
    EXPECT_EQ(p.getProgramName(-1), "");
    EXPECT_EQ(p.getProgramName(24), "");
    EXPECT_EQ(p.getProgramName(INT_MIN), "");

    p.changeProgramName(0, "Mine");
    EXPECT_EQ(p.getProgramName(0), "Start: Default");
}

// Every preset, loaded over scrambled values: listed values win, everything else is back at its
// default, and the A/B switches are exactly as the user left them.
TEST_F(Bank, EveryPresetStartsFromDefaultsAndLeavesTheSwitchesAlone)
{
    const auto& params = p.getParameters();
    for (int k = 0; k < (int) bank.presets.size(); ++k)
    {
        SCOPED_TRACE(bank.presets[(size_t) k].name.toStdString());
        scramble(p);
        const auto before = allValues(p);

        p.setCurrentProgram(k);

        std::map<juce::String, float> listed;
        // A repeated ID keeps its last value, which matches a load, where later entries win.
        for (const auto& v : bank.presets[(size_t) k].values)
            listed[v.id] = v.value;

        for (int i = 0; i < params.size(); ++i)
        {
            auto& rp = at(p, i);
            const auto id = rp.paramID;
            if (isKept(id))
            {
                EXPECT_EQ(rp.getValue(), before[(size_t) i]) << id;
            }
            else if (listed.count(id) != 0)
            {
                // The tolerance allows for rounding between plain and normalised units; kept and
                // default values are compared exactly.
                EXPECT_NEAR(plain(p, id), listed[id], 1e-4f) << id;
            }
            else
            {
                EXPECT_EQ(rp.getValue(), rp.getDefaultValue()) << id;
            }
        }
        EXPECT_EQ(bank.current(), k);
        EXPECT_EQ(p.getCurrentProgram(), k);
        EXPECT_EQ((int) p.apvts.state.getProperty("preset"), k);
        EXPECT_FALSE(bank.edited());
    }
}

TEST_F(Bank, LoadIsOneGesturePerChangeThenThePresetIsRecorded)
{
    scramble(p);
    Recorder rec;
    p.addListener(&rec);
    p.apvts.state.addListener(&rec);
    bank.load(1); // Gentle Sway: p1_div 10, p1_width 45, p1_depth 30
    // The recorder is a local and the processor outlives it, so both registrations must end before
    // the test does.
    p.apvts.state.removeListener(&rec);
    p.removeListener(&rec);

    const auto& ev = rec.events;
    ASSERT_FALSE(ev.empty());
    // The index is recorded after the last value, so a listener that reacts to it finds the whole
    // preset in place.
    EXPECT_EQ(ev.back().kind, 'p');

    // Defaults for the 46 loaded parameters, each begin/value/end, then the 3 listed values.
    ASSERT_EQ(ev.size(), (46 + 3) * 3 + 1);
    // There are 49 * 3 + 1 = 148 events. The last group starts at 144, and g + 1 < 148 stops the
    // loop before the 'p' at 147.
    for (size_t g = 0; g + 1 < ev.size(); g += 3)
    {
        EXPECT_EQ(ev[g].kind, 'b');
        EXPECT_EQ(ev[g + 1].kind, 'v');
        EXPECT_EQ(ev[g + 2].kind, 'e');
        EXPECT_EQ(ev[g].index, ev[g + 1].index);
        EXPECT_EQ(ev[g].index, ev[g + 2].index);
        EXPECT_FALSE(isKept(idAt(p, ev[g].index)));
    }
    // The defaults pass goes in the processor's order.
    for (size_t n = 0; n < 46; ++n)
    {
        // The value event is the middle of its group: for n = 1 it is event 4, and the previous
        // one, n * 3 - 2, is event 1. Strictly rising indices mean that no parameter appears twice
        // in this pass, and the listed ones get their default here as well.
        const auto& e = ev[n * 3 + 1];
        EXPECT_EQ(e.value, at(p, e.index).getDefaultValue()) << idAt(p, e.index);
        if (n > 0)
        {
            EXPECT_GT(e.index, ev[n * 3 - 2].index);
        }
    }
    const char* listed[] = {"p1_div", "p1_width", "p1_depth"};
    for (int n = 0; n < 3; ++n)
    {
        // The listed groups follow the 46 defaults, so their value events are 139, 142 and 145.
        // Nothing sets these parameters afterwards, so the event must equal the current value.
        const auto& e = ev[(size_t) (46 + n) * 3 + 1];
        EXPECT_EQ(idAt(p, e.index), listed[n]);
        EXPECT_EQ(e.value, at(p, e.index).getValue());
    }
}

TEST_F(Bank, ValuesAreLimitedSnappedAppliedInOrderAndUnknownIdsSkipped)
{
    // Each entry tries one rule: the first four lie outside their ranges and end at the nearest
    // limit, 1.6 snaps to choice 2, "p3_width" names no parameter, and "p1_depth" is listed twice
    // so that the later 20 must win.
    presets::Bank custom(p.apvts, {{"Test",
                                    "Edges",
                                    {{"p1_width", 150.0f},
                                     {"level_p1", -100.0f},
                                     {"p1_div", 20.0f},
                                     {"p1_path", -3.0f},
                                     {"p1_mode", 1.6f},
                                     {"p3_width", 10.0f},
                                     {"p1_depth", 10.0f},
                                     {"p1_depth", 20.0f}}}});
    custom.load(0);
    EXPECT_EQ(plain(p, "p1_width"), 100.0f);
    EXPECT_EQ(plain(p, "level_p1"), -60.0f);
    EXPECT_EQ(plain(p, "p1_div"), 11.0f);
    EXPECT_EQ(plain(p, "p1_path"), 0.0f);
    EXPECT_EQ(plain(p, "p1_mode"), 2.0f);
    EXPECT_NEAR(plain(p, "p1_depth"), 20.0f, 1e-4f);
    EXPECT_EQ(custom.current(), 0);
}

TEST_F(Bank, NonFiniteValuesLeaveTheDefault)
{
    // Volatile keeps the conversion at run time; the largest float is about 3.4e38, so the cast
    // gives infinity.
    volatile double huge = 1e39; // too large for a float
    presets::Bank custom(p.apvts, {{"Test",
                                    "Broken",
                                    {{"p1_width", std::numeric_limits<float>::quiet_NaN()},
                                     {"mix", std::numeric_limits<float>::infinity()},
                                     {"p1_depth", -std::numeric_limits<float>::infinity()},
                                     {"output", (float) huge},
                                     {"p1_div", std::numeric_limits<float>::quiet_NaN()},
                                     {"p1_distance", 25.0f}}}});
    // Without this the parameters would already be at their defaults, and a load that left them
    // alone would pass too.
    scramble(p);
    custom.load(0);
    for (const char* id : {"p1_width", "mix", "p1_depth", "output", "p1_div"})
        EXPECT_EQ(plain(p, id), plainDefault(param(p, id))) << id;
    // A finite value after the broken ones still applies, so one bad entry does not end the load.
    EXPECT_NEAR(plain(p, "p1_distance"), 25.0f, 1e-4f);

    const auto params = p.currentParams(120.0);
    EXPECT_TRUE(std::isfinite(params.panner[0].width));
    EXPECT_TRUE(std::isfinite(params.mix));
    EXPECT_TRUE(std::isfinite(params.panner[0].rate));
}

TEST_F(Bank, IndicesOutOfRangeChangeNothing)
{
    // Runs once with no preset and once with preset 4, so both the -1 and a real index must
    // survive the bad calls.
    for (const bool afterLoad : {false, true})
    {
        if (afterLoad)
            bank.load(4);
        scramble(p);
        const auto before = allValues(p);
        const auto preset = bank.current();
        const auto snapshot = bank.snapshot();
        // 24 is the first index past the end, and -1 is what current() returns when nothing is
        // loaded.
        for (const int index : {-1, 24, 25, INT_MIN, INT_MAX})
        {
            bank.load(index);
            p.setCurrentProgram(index);
        }
        EXPECT_EQ(allValues(p), before);
        EXPECT_EQ(bank.current(), preset);
        EXPECT_EQ(bank.snapshot(), snapshot);
    }
}

TEST_F(Bank, EditedFollowsAnyMoveBeyondTheTolerance)
{
    bank.load(2);
    EXPECT_EQ(bank.snapshot(), bank.values());
    EXPECT_EQ(bank.values().size(), 46u);
    ASSERT_FALSE(bank.edited());

    for (const char* id : {"p1_width", "p2_rate", "output", "link", "p1_path"})
    {
        auto& rp = param(p, id);
        const float loaded = rp.getValue();
        // Jumps to the far end of the range, a move of at least 0.5 from wherever the preset put
        // the value.
        rp.setValueNotifyingHost(loaded > 0.5f ? 0.0f : 1.0f);
        EXPECT_TRUE(bank.edited()) << id;
        rp.setValueNotifyingHost(loaded);
        // Putting the value back clears the state: edited() compares with the snapshot and does
        // not remember that something moved.
        EXPECT_FALSE(bank.edited()) << id;
    }

    // Near the top of its skewed range one 0.001 Hz step of "p1_rate" moves less than the
    // tolerance; three steps move more.
    bank.load(15); // Leslie-ish Spin, 5.5 Hz
    ASSERT_FALSE(bank.edited());
    auto& rate = param(p, "p1_rate");
    const float loaded = rate.getValue();
    params::setPlain(p.apvts, "p1_rate", 5.501f);
    // Shows that the step really changed the value; otherwise "not edited" could just mean it was
    // rounded away.
    ASSERT_NE(rate.getValue(), loaded);
    EXPECT_FALSE(bank.edited());
    params::setPlain(p.apvts, "p1_rate", 5.503f);
    EXPECT_TRUE(bank.edited());
    rate.setValueNotifyingHost(loaded);
    EXPECT_FALSE(bank.edited());

    // The A/B switches are outside the comparison.
    param(p, "compare").setValueNotifyingHost(1.0f);
    param(p, "gain_match").setValueNotifyingHost(1.0f);
    EXPECT_FALSE(bank.edited());
}
