// The host selects programs and restores states in its own order; what the session saved must come
// back whatever that order is, and a program selection never waits on a lock.
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace presettest;

namespace
{
// A processor as the VST3 wrapper makes it: host programs are handed over to the message thread.
std::unique_ptr<GyrelProcessor> vst3Instance()
{
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    auto p = std::make_unique<GyrelProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    return p;
}

constexpr int kTwoMoons = 4;
constexpr int kBehindYou = 22;

// "Pads: Two Moons" with a few values moved after loading it, saved.
juce::MemoryBlock editedSession()
{
    GyrelProcessor source;
    source.setCurrentProgram(kTwoMoons);
    param(source, "p1_reverse").setValueNotifyingHost(1.0f);
    params::setPlain(source.apvts, "p1_path", 2.0f);
    params::setPlain(source.apvts, "p1_center", 37.3f);
    params::setPlain(source.apvts, "output", -3.75f);
    return saved(source);
}

std::vector<float> valuesOf(const juce::MemoryBlock& state)
{
    GyrelProcessor p;
    restore(p, state);
    return allValues(p);
}

// Counts what reaches the host as the plug-in's own edits.
struct HostEdits : juce::AudioProcessorListener
{
    int changes = 0;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
};
} // namespace

TEST(ProgramOrder, AStateRestoredAfterAProgramWinsAndTheProgramReportsNothing)
{
    const auto session = editedSession();
    // What a restore alone tells the host.
    auto alone = vst3Instance();
    HostEdits toldAlone;
    alone->addListener(&toldAlone);
    restore(*alone, session);
    alone->removeListener(&toldAlone);

    auto p = vst3Instance();
    HostEdits told;
    p->addListener(&told);
    p->setCurrentProgram(kBehindYou);
    EXPECT_EQ(p->getCurrentProgram(), kBehindYou) << "the selection is current at once";
    restore(*p, session);
    p->removeListener(&told);

    EXPECT_EQ(allValues(*p), valuesOf(session));
    EXPECT_EQ(p->getCurrentProgram(), kTwoMoons);
    // A host that replays what it was told after the state would undo the session's edits: the
    // superseded program told it nothing.
    EXPECT_EQ(told.changes, toldAlone.changes);
    EXPECT_EQ(saved(*p), session);
}

TEST(ProgramOrder, ARestoredStateKeepsItsEditsWhenTheHostThenSelectsItsProgram)
{
    const auto session = editedSession();
    auto p = vst3Instance();
    restore(*p, session);
    p->setCurrentProgram(kTwoMoons);
    EXPECT_EQ(saved(*p), session);

    // Selecting it again later is a real choice of the preset (saving loads it at once).
    p->setCurrentProgram(kBehindYou);
    p->setCurrentProgram(kTwoMoons);
    saved(*p);
    GyrelProcessor clean;
    clean.setCurrentProgram(kTwoMoons);
    EXPECT_EQ(allValues(*p), allValues(clean));
}

TEST(ProgramOrder, ASelectedProgramLoadsOnTheSecondTickOrWhenTheHostSaves)
{
    GyrelProcessor reference;
    reference.setCurrentProgram(kBehindYou);

    auto p = vst3Instance();
    const auto before = allValues(*p);
    p->setCurrentProgram(kBehindYou);
    EXPECT_EQ(allValues(*p), before) << "nothing moves on the caller's thread";

    // The host saves right after selecting: the program is part of what it saves.
    EXPECT_EQ(saved(*p), saved(reference));

    auto q = vst3Instance();
    ProgramHandover handover([&](int index) { q->bank.load(index); });
    handover.select(kBehindYou);
    handover.tick();
    EXPECT_EQ(q->bank.current(), -1) << "the first tick only sees it";
    handover.tick();
    EXPECT_EQ(q->bank.current(), kBehindYou);
    EXPECT_EQ(allValues(*q), allValues(reference));
    handover.select(kTwoMoons);
    handover.tick();
    handover.cancel();
    handover.tick();
    EXPECT_EQ(q->bank.current(), kBehindYou) << "a cancelled program never loads";
}

TEST(ProgramOrder, ValuesTheHostSetsAfterSelectingAProgramComeAfterIt)
{
    auto p = vst3Instance();
    p->setCurrentProgram(kTwoMoons);
    auto& width = param(*p, "p1_width");
    auto& reverse = param(*p, "p1_reverse");
    width.setValueNotifyingHost(width.convertTo0to1(12.5f));
    reverse.setValueNotifyingHost(1.0f);
    saved(*p); // the program lands now

    GyrelProcessor expected;
    expected.setCurrentProgram(kTwoMoons);
    param(expected, "p1_width").setValueNotifyingHost(width.convertTo0to1(12.5f));
    param(expected, "p1_reverse").setValueNotifyingHost(1.0f);
    EXPECT_EQ(allValues(*p), allValues(expected));
    EXPECT_EQ(p->bank.current(), kTwoMoons);
    EXPECT_TRUE(p->bank.edited()) << "the host's values differ from the preset's";
}

TEST(ProgramOrder, SelectingAProgramNeverWaitsForAStateBeingSaved)
{
    auto p = vst3Instance();
    std::future<void> selected;
    {
        // A save on another thread holds the bank's lock for as long as it takes.
        const juce::ScopedLock saving(p->bank.lock());
        selected = std::async(std::launch::async, [&] { p->setCurrentProgram(kBehindYou); });
        ASSERT_EQ(selected.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    }
    EXPECT_EQ(p->getCurrentProgram(), kBehindYou);
}

TEST(ProgramOrder, AReopenedSessionShowsItsPresetAsEditedOnlyWhenItIs)
{
    GyrelProcessor edited;
    restore(edited, editedSession());
    EXPECT_EQ(edited.bank.current(), kTwoMoons);
    EXPECT_TRUE(edited.bank.edited());

    GyrelProcessor source;
    source.setCurrentProgram(kTwoMoons);
    GyrelProcessor clean;
    restore(clean, saved(source));
    EXPECT_FALSE(clean.bank.edited());
    param(clean, "p2_width").setValueNotifyingHost(0.123f);
    EXPECT_TRUE(clean.bank.edited());

    GyrelProcessor none;
    restore(none, saved(edited));
    restore(none, wrap("<TALVOGyrelState/>"));
    EXPECT_FALSE(none.bank.edited()) << "a state that names no preset shows none as edited";
}
