#include "PresetTestSupport.h"
#include "processor/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace presettest;

namespace
{
uint32_t word(const juce::MemoryBlock& b, size_t offset)
{
    const auto* d = static_cast<const uint8_t*>(b.getData()) + offset;
    return (uint32_t) d[0] | ((uint32_t) d[1] << 8) | ((uint32_t) d[2] << 16) | ((uint32_t) d[3] << 24);
}

juce::String xmlTextOf(const juce::MemoryBlock& b)
{
    return juce::String::fromUTF8(static_cast<const char*>(b.getData()) + 8, (int) word(b, 4));
}

// A processor whose every parameter is off its default, with a preset behind it.
void makeBusy(GyrelProcessor& p)
{
    p.setCurrentProgram(14);
    scramble(p);
}

bool allFinite(const ob::Params& q)
{
    bool ok = std::isfinite(q.drive) && std::isfinite(q.character) && std::isfinite(q.dyn_hp) && std::isfinite(q.dyn_lp)
              && std::isfinite(q.input) && std::isfinite(q.level_p1) && std::isfinite(q.level_p2)
              && std::isfinite(q.level_direct) && std::isfinite(q.mix);
    for (const auto& n : q.panner)
        ok = ok && std::isfinite(n.rate) && std::isfinite(n.offset) && std::isfinite(n.width) && std::isfinite(n.depth)
             && std::isfinite(n.center) && std::isfinite(n.front_back) && std::isfinite(n.distance)
             && std::isfinite(n.predelay) && std::isfinite(n.mod_delay) && std::isfinite(n.sens)
             && std::isfinite(n.trig_hp);
    return ok;
}
} // namespace

TEST(SavedState, BytesAreTheXmlBinaryFormat)
{
    GyrelProcessor p;
    p.setCurrentProgram(3);
    const auto b = saved(p);
    ASSERT_GT(b.getSize(), 9u);
    EXPECT_EQ(std::memcmp(b.getData(), "VC2!", 4), 0);
    EXPECT_EQ(word(b, 4), b.getSize() - 9);
    EXPECT_EQ(static_cast<const char*>(b.getData())[b.getSize() - 1], 0);

    const auto text = xmlTextOf(b);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <TALVOGyrelState ")) << text;
    EXPECT_FALSE(text.containsAnyOf("\r\n"));
    EXPECT_TRUE(text.endsWith("</TALVOGyrelState>"));

    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("preset"), "3");
    EXPECT_EQ(xml->getNumChildElements(), 48);
    for (auto* child : xml->getChildIterator())
        EXPECT_EQ(child->getTagName(), "PARAM");
    for (int i = 0; i < 48; ++i)
    {
        auto& rp = at(p, i);
        const auto* child = xml->getChildByAttribute("id", rp.paramID);
        ASSERT_NE(child, nullptr) << rp.paramID;
        EXPECT_NEAR(child->getDoubleAttribute("value", NAN), rp.convertFrom0to1(rp.getValue()), 1e-4) << rp.paramID;
    }
}

TEST(SavedState, FreshInstanceRoundTripGivesTheDefaultsAndNoPreset)
{
    GyrelProcessor a;
    const auto xml = savedXml(a);
    ASSERT_NE(xml, nullptr);
    EXPECT_FALSE(xml->hasAttribute("preset"));

    GyrelProcessor b;
    scramble(b);
    restore(b, saved(a));
    for (auto* base : b.getParameters())
        EXPECT_EQ(base->getValue(), base->getDefaultValue()) << base->getName(64);
    EXPECT_EQ(b.bank.current(), -1);
    EXPECT_FALSE(savedXml(b)->hasAttribute("preset"));
}

TEST(SavedState, EveryParameterAndThePresetSurviveAReload)
{
    GyrelProcessor a;
    a.setCurrentProgram(9);
    scramble(a); // every parameter moves, "compare" and "gain_match" included
    proctest::setPlain(a, "p1_rate", 0.123f);
    EXPECT_EQ(savedXml(a)->getStringAttribute("preset"), "9");

    GyrelProcessor b;
    restore(b, saved(a));
    EXPECT_EQ(allValues(b), allValues(a));
    EXPECT_FLOAT_EQ(plain(b, "p1_rate"), 0.123f);
    EXPECT_EQ(plain(b, "compare"), 1.0f);
    EXPECT_EQ(plain(b, "gain_match"), 1.0f);
    EXPECT_EQ(b.bank.current(), 9);
    EXPECT_EQ(b.getCurrentProgram(), 9);
    // A restored project is compared with its preset's own values: scrambled, it is edited.
    EXPECT_EQ(b.bank.snapshot(), b.bank.valuesOf(9));
    EXPECT_TRUE(b.bank.edited());
    // And it saves the same state again.
    EXPECT_EQ(saved(b), saved(a));
}

TEST(SavedState, UnreadableBlocksChangeNothing)
{
    GyrelProcessor good;
    good.setCurrentProgram(20);
    const auto valid = saved(good);
    const auto text = xmlTextOf(valid);

    auto bytes = [](std::initializer_list<uint8_t> list)
    {
        juce::MemoryBlock b;
        for (auto c : list)
            b.append(&c, 1);
        return b;
    };
    auto truncated = [&](size_t n) { return juce::MemoryBlock(valid.getData(), n); };

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one byte", bytes({'V'})},
        {"magic and length only (8 bytes)", truncated(8)},
        {"magic, length and one byte", truncated(9)},
        {"wrong magic", wrap(text, 0x21324357)},
        {"magic byte-swapped", wrap(text, 0x56433221)},
        {"length zero",
         [&]
         {
             auto b = valid;
             std::memset((char*) b.getData() + 4, 0, 4);
             return b;
         }()},
        {"cut in the middle of the XML", truncated(valid.getSize() / 2)},
        {"not XML", wrap("TALVOGyrelState p1_width=3")},
        {"empty document", wrap("")},
        {"another root", wrap(text.replace("TALVOGyrelState", "OtherPluginState"))},
        {"root with a prefix", wrap(text.replace("TALVOGyrelState", "XTALVOGyrelState"))},
        {"root cut short", wrap(text.replace("TALVOGyrelState", "TALVOGyrel"))},
    };

    for (const auto& c : cases)
    {
        GyrelProcessor p;
        makeBusy(p);
        const auto before = saved(p);
        p.setStateInformation(c.block.getData(), (int) c.block.getSize());
        EXPECT_EQ(saved(p), before) << c.what;
        EXPECT_EQ(p.bank.current(), 14) << c.what;
    }

    // A null pointer with a size claims bytes that are not there.
    GyrelProcessor p;
    makeBusy(p);
    const auto before = saved(p);
    p.setStateInformation(nullptr, 100);
    EXPECT_EQ(saved(p), before);
}

TEST(SavedState, RootNameIsComparedWithoutCase)
{
    GyrelProcessor a;
    a.setCurrentProgram(5);
    const auto text = xmlTextOf(saved(a));

    GyrelProcessor b;
    restore(b, wrap(text.replace("TALVOGyrelState", "talvogyrelSTATE")));
    EXPECT_EQ(allValues(b), allValues(a));
    EXPECT_EQ(b.getCurrentProgram(), 5);
    // It is saved again under the plug-in's own name.
    EXPECT_EQ(savedXml(b)->getTagName(), "TALVOGyrelState");
}

TEST(SavedState, PartialAndForeignStatesFollowTheTreeRules)
{
    GyrelProcessor p;
    makeBusy(p);
    const auto before = allValues(p);

    // An older build without most of today's parameters, one value out of range, one without a
    // value, and one the plug-in does not know.
    const auto old = juce::parseXML("<TALVOGyrelState>"
                                    "<PARAM id=\"p1_width\" value=\"250\"/>"
                                    "<PARAM id=\"p1_depth\" value=\"12.5\"/>"
                                    "<PARAM id=\"mix\"/>"
                                    "<PARAM id=\"p1_wobble\" value=\"3\"/>"
                                    "</TALVOGyrelState>");
    restore(p, *old);

    EXPECT_EQ(plain(p, "p1_width"), 100.0f);
    EXPECT_EQ(plain(p, "p1_depth"), 12.5f);
    EXPECT_EQ(plain(p, "mix"), 100.0f);
    const auto& params = p.getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        const auto id = at(p, i).paramID;
        if (id != "p1_width" && id != "p1_depth" && id != "mix")
        {
            EXPECT_EQ(params[i]->getValue(), before[(size_t) i]) << id;
        }
    }
    // No "preset" in the state: the current preset is forgotten with the old tree.
    EXPECT_EQ(p.bank.current(), -1);
    EXPECT_EQ(p.apvts.getParameter("p1_wobble"), nullptr);
}

// Value texts that are not finite numbers must never reach a parameter or the audio path: they
// count as missing, so the parameter takes its default. Readable numbers still restore.
TEST(SavedState, ValuesThatAreNotFiniteNumbersTakeTheDefault)
{
    const char* ids[] = {"p1_width", "p2_rate", "p1_div", "link", "mix", "output", "level_p1", "dyn_lp"};
    const char* bad[] = {"nan",   "-nan", "NaN", "inf", "-inf",  "Infinity", "1e39", "-1e39",
                         "1e400", "",     " ",   "abc", "12abc", "0x10",     "--1"};

    for (const char* text : bad)
    {
        SCOPED_TRACE(std::string("value=\"") + text + "\"");
        GyrelProcessor p;
        makeBusy(p);
        const auto busy = allValues(p);
        auto xml = savedXml(p);
        for (auto* child : xml->getChildIterator())
            for (const char* id : ids)
                if (child->getStringAttribute("id") == id)
                    child->setAttribute("value", text);

        GyrelProcessor q;
        restore(q, *xml);
        for (const char* id : ids)
        {
            EXPECT_EQ(plain(q, id), plainDefault(param(q, id))) << id;
            EXPECT_TRUE(std::isfinite(q.apvts.getRawParameterValue(id)->load())) << id;
        }
        // The mend touches only the unreadable values.
        EXPECT_EQ(param(q, "p1_depth").getValue(), busy[8]);
        EXPECT_EQ(q.bank.current(), 14);

        // The audio path sees finite numbers only.
        EXPECT_TRUE(allFinite(q.currentParams(120.0)));
        q.prepareToPlay(48000.0, 256);
        proctest::playSine(q, 8, 256, 0.1f,
                           [](const juce::AudioBuffer<float>& out, int block)
                           { EXPECT_TRUE(proctest::allFinite(out)) << "block " << block; });
        EXPECT_TRUE(std::isfinite(q.outputDb.load()) && std::isfinite(q.matchDb.load()));
    }

    // Numbers with surrounding space or an exponent are read as usual.
    struct Good
    {
        const char* text;
        float value;
    };
    for (const Good g : {Good{" 45 ", 45.0f}, Good{"4.5e1", 45.0f}, Good{"+45.0", 45.0f}, Good{"1e-45", 0.0f}})
    {
        GyrelProcessor p;
        auto xml = savedXml(p);
        xml->getChildByAttribute("id", "p1_width")->setAttribute("value", g.text);
        restore(p, *xml);
        EXPECT_NEAR(plain(p, "p1_width"), g.value, 1e-4f) << g.text;
    }
}

namespace
{
// What a host keeps of each parameter: the last normalised value the plug-in reported to it.
struct HostMirror : juce::AudioProcessorListener
{
    std::vector<float> values;
    explicit HostMirror(GyrelProcessor& p)
        : values(allValues(p))
    {
    }
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float v) override
    {
        values[(size_t) index] = v;
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
};
} // namespace

// A validator sets every parameter to a random normalised value (a switch or a choice gets
// something in between, which it snaps), then restores a state saved before: every parameter,
// and what the host was last told of it, must be the saved value again.
TEST(SavedState, RestoreTellsTheHostEveryValueWhateverItHeldBefore)
{
    for (const bool fresh : {true, false})
    {
        SCOPED_TRACE(fresh ? "defaults saved" : "preset and edits saved");
        GyrelProcessor p;
        if (!fresh)
            makeBusy(p);
        const auto block = saved(p);
        const auto expected = allValues(p);

        HostMirror host(p);
        p.addListener(&host);
        juce::Random random(fresh ? 11 : 12);
        for (auto* base : p.getParameters())
            base->setValueNotifyingHost(random.nextFloat());
        restore(p, block);
        p.removeListener(&host);

        EXPECT_EQ(p.getParameters().size(), 48);
        for (int i = 0; i < p.getParameters().size(); ++i)
        {
            const auto& id = at(p, i).paramID;
            EXPECT_EQ(p.getParameters()[i]->getValue(), expected[(size_t) i]) << id;
            EXPECT_EQ(host.values[(size_t) i], expected[(size_t) i]) << id;
        }
    }
}

// A state may name a preset this build does not have; the host is only told of programs it lists,
// and the name is kept for a later save.
TEST(SavedState, AStoredPresetBeyondTheListIsReportedWithinIt)
{
    for (const auto& [stored, reported] :
         std::initializer_list<std::pair<const char*, int>>{{"99", 23}, {"24", 23}, {"-7", 0}, {"5", 5}})
    {
        GyrelProcessor p;
        auto xml = savedXml(p);
        xml->setAttribute("preset", stored);
        restore(p, *xml);
        EXPECT_EQ(p.getCurrentProgram(), reported) << stored;
        EXPECT_EQ(savedXml(p)->getStringAttribute("preset"), stored);
    }
}

// An LV2 host knows a parameter's value only from what the plug-in reports, and starts from 0:
// loaded through LV2, the plug-in reports every value when the wrapper prepares it.
TEST(SavedState, LoadedThroughLv2EveryValueIsReportedAtInstantiation)
{
    for (const auto wrapper : {juce::AudioProcessor::wrapperType_LV2, juce::AudioProcessor::wrapperType_VST3})
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin(wrapper); // as the format's wrapper does
        GyrelProcessor p;
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        ASSERT_EQ(p.wrapperType, wrapper);

        HostMirror host(p);
        std::fill(host.values.begin(), host.values.end(), 0.0f);
        p.addListener(&host);
        p.prepareToPlay(48000.0, 256);
        p.removeListener(&host);
        if (wrapper == juce::AudioProcessor::wrapperType_LV2)
            EXPECT_EQ(host.values, allValues(p)); // Drive 6 dB, Comp/Dirt -40 and the rest
        else
            EXPECT_EQ(host.values, std::vector<float>(host.values.size(), 0.0f)); // other hosts ask
    }
}

// Found by fuzzing: a second "value" attribute, or a value between a parameter's steps restored
// over the snapped value, left the tree saving text the parameter did not hold, so each save
// and restore changed the state.
TEST(SavedState, ValuesBetweenStepsAreSavedAsHeld)
{
    GyrelProcessor p;
    auto text = savedXml(p)->toString(juce::XmlElement::TextFormat().singleLine());
    text = text.replace("<PARAM id=\"p1_front_back\" value=\"0.0\"/>",
                        "<PARAM id=\"p1_front_back\" value=\"-64.6rate\" value=\"1.441\"/>");
    text = text.replace("<PARAM id=\"p2_center\" value=\"0.0\"/>", "<PARAM id=\"p2_center\" value=\"-3.07\"/>");
    text = text.replace("<PARAM id=\"compare\" value=\"0.0\"/>", "<PARAM id=\"compare\" value=\"0.7\"/>");
    restore(p, wrap(text));
    restore(p, wrap(text)); // now the parameters already hold the snapped values
    const auto first = saved(p);
    restore(p, first);
    EXPECT_EQ(saved(p), first);
    const auto xml = savedXml(p);
    EXPECT_EQ(param(p, "compare").getValue(), 1.0f); // a switch holds a whole step, as a host reads it
    for (const char* id : {"p1_front_back", "p2_center", "compare"})
    {
        const auto* child = xml->getChildByAttribute("id", id);
        ASSERT_NE(child, nullptr) << id;
        EXPECT_EQ((float) child->getDoubleAttribute("value"), plain(p, id)) << id;
    }
}

// Found by fuzzing: JUCE's XML reader stepped past the end of a text ending in a broken UTF-8
// sequence, and never returned from a comment or instruction followed by text inside an
// element. Such text, which this plug-in never writes, is unreadable: nothing changes.
TEST(SavedState, TextThatIsNotUtf8OrHoldsCommentsChangesNothing)
{
    GyrelProcessor busy;
    busy.setCurrentProgram(14);
    const auto text = savedXml(busy)->toString(juce::XmlElement::TextFormat().singleLine());
    const auto cut = text.upToLastOccurrenceOf("<PARAM", false, false); // unfinished, like the fuzzer's
    const juce::MemoryBlock broken[] = {
        wrap(text.replace("<PARAM id=\"drive\"", "<PARAM note=\"\xC3\x28\" id=\"drive\"")),
        [&]
        {
            auto b = wrap(cut + "<PARAM id=\"p1_reverse\" value=\"");
            b.insert("\xF0", 1, b.getSize() - 1); // a four-byte lead with nothing after it
            const auto length = (uint32_t) b.getSize() - 9;
            b.copyFrom(&length, 4, 4);
            return b;
        }(),
        wrap(text.replace("<PARAM id=\"drive\"", "<?x?>text<PARAM id=\"drive\"")),
        wrap(text.replace("<PARAM id=\"drive\"", "<!-- x -->text<PARAM id=\"drive\"")),
    };
    for (const auto& block : broken)
    {
        GyrelProcessor p;
        const auto before = allValues(p);
        restore(p, block);
        EXPECT_EQ(allValues(p), before);
        EXPECT_EQ(p.bank.current(), -1);
    }
}
