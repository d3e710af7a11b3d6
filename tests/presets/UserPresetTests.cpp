// User presets: the folder they live in, the files (names, atomic writes, what is skipped), and
// loading one into the processor as the preset bar and the renderer do.
#include "presets/PresetTestSupport.h"
#include "presets/StateBytes.h"
#include "presets/UserPresetTestSupport.h"
#include "presets/UserPresets.h"

#include <gtest/gtest.h>

using namespace presettest;
using presets::UserPresets;

namespace
{
juce::MemoryBlock bytesOf(const juce::String& text) { return {text.toRawUTF8(), text.getNumBytesAsUTF8()}; }

juce::MemoryBlock fileBytes(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

juce::StringArray filesIn(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        names.add(f.getFileName());
    names.sort(false);
    return names;
}

// A processor moved away from its defaults, as a user's own sound.
void shape(GyrelProcessor& p)
{
    for (const auto& [id, value] : std::vector<std::pair<const char*, float>>{
             {"p1_path", 2.0f}, {"p1_width", 37.0f}, {"p1_rate", 2.5f}, {"link", 1.0f}, {"output", -4.5f}})
        param(p, id).setValueNotifyingHost(param(p, id).convertTo0to1(value));
}
} // namespace

TEST(UserPresetFolder, FollowsTheXdgRule)
{
    const ScopedDataHome home;
    const auto fallback =
        juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".local/share/TALVO/Gyrel/Presets");
    struct Case
    {
        const char* name;
        std::optional<juce::String> value; // nullopt: unset
        juce::File expected;
    };
    const std::vector<Case> cases{
        {"set", home.root.getFullPathName(), home.presets()},
        {"unset", std::nullopt, fallback},
        {"empty", juce::String(), fallback},
        {"relative", juce::String("data/here"), fallback},
    };
    for (const auto& c : cases)
    {
        if (c.value)
            ScopedDataHome::set(*c.value);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(presets::userPresetFolder().getFullPathName(), c.expected.getFullPathName()) << c.name;
    }
}

TEST(UserPresetStore, SavesByteExactlyOverwritesRenamesAndDeletes)
{
    const ScopedDataHome home;
    const UserPresets store;
    ASSERT_EQ(store.folder, home.presets());
    ASSERT_FALSE(store.folder.exists());

    GyrelProcessor proc;
    shape(proc);
    const auto state = saved(proc);
    // The folder is made on the first save; the file is the state, byte for byte, under "NAME.gyrelpreset".
    ASSERT_EQ(store.save("  My Pad ", state), "");
    EXPECT_EQ(fileBytes(home.presets().getChildFile("My Pad.gyrelpreset")), state);
    EXPECT_EQ(filesIn(store.folder), juce::StringArray("My Pad.gyrelpreset")); // no temporary file left

    // Saving again under the name replaces it, atomically and without leftovers.
    GyrelProcessor other;
    const auto defaults = saved(other);
    ASSERT_EQ(store.save("My Pad", defaults), "");
    EXPECT_EQ(fileBytes(store.fileFor("My Pad")), defaults);
    EXPECT_EQ(filesIn(store.folder), juce::StringArray("My Pad.gyrelpreset"));

    ASSERT_EQ(store.save("B", state), "");
    EXPECT_NE(store.rename("My Pad", "B"), "") << "a rename never overwrites another preset";
    EXPECT_NE(store.rename("My Pad", "../outside"), "");
    EXPECT_EQ(store.rename("My Pad", " Pad 2 "), "");
    EXPECT_EQ(filesIn(store.folder), juce::StringArray("B.gyrelpreset", "Pad 2.gyrelpreset"));
    EXPECT_NE(store.rename("My Pad", "C"), "") << "renaming what is gone";

    EXPECT_EQ(store.remove("B"), "");
    EXPECT_NE(store.remove("B"), "");
    EXPECT_NE(store.remove("../Presets/Pad 2"), "") << "a name never reaches outside the folder";
    EXPECT_EQ(filesIn(store.folder), juce::StringArray("Pad 2.gyrelpreset"));
    EXPECT_EQ(filesIn(home.root.getChildFile("TALVO/Gyrel")), juce::StringArray());
}

TEST(UserPresetStore, RefusesNamesThatAreNotPlainFileNames)
{
    const ScopedDataHome home;
    const UserPresets store;
    const auto state = bytesOf("x");
    const std::vector<std::pair<const char*, juce::String>> refused{
        {"empty", ""},
        {"only spaces", "   "},
        {"dot", "."},
        {"dot dot", ".."},
        {"hidden", ".secret"},
        {"slash", "a/b"},
        {"climbing", "../../evil"},
        {"absolute", "/tmp/evil"},
        {"backslash", "a\\b"},
        {"newline", "a\nb"},
        {"tab", "a\tb"},
        {"delete char", juce::String("a") + juce::String::charToString(0x7f)},
        {"too long", juce::String::repeatedString("n", presets::kMaxNameLength + 1)},
    };
    for (const auto& [what, name] : refused)
    {
        EXPECT_NE(UserPresets::checkName(name).error, "") << what;
        EXPECT_NE(store.save(name, state), "") << what;
    }
    EXPECT_FALSE(home.root.getChildFile("TALVO").exists()) << "nothing was written anywhere";
    EXPECT_FALSE(juce::File("/tmp/evil.gyrelpreset").exists());

    // What is allowed: any other text, trimmed, up to the length limit.
    for (const juce::String& name : {juce::String("Pad: wide (v2)"),
                                     juce::String(juce::CharPointer_UTF8("Ch\xc5\x93ur \xe2\x80\x94 \xe6\x97\x8b")),
                                     juce::String::repeatedString("n", presets::kMaxNameLength)})
    {
        EXPECT_EQ(UserPresets::checkName(" " + name + " ").name, name);
        EXPECT_EQ(store.save(name, state), "") << name;
        EXPECT_TRUE(store.fileFor(name).existsAsFile()) << name;
    }
}

TEST(UserPresetStore, ListsByNameAndSkipsWhatIsNotAPreset)
{
    const ScopedDataHome home;
    const UserPresets store;
    GyrelProcessor proc;
    const auto state = saved(proc);
    ASSERT_EQ(store.save("Pad 10", state), "");
    ASSERT_EQ(store.save("pad 9", state), "");
    ASSERT_EQ(store.save("Air", state), "");
    const auto dir = home.presets();
    // A state saved under another root element, a text file, an empty and an oversized file.
    const auto xml = savedXml(proc);
    xml->setTagName("OtherPluginState");
    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary(*xml, foreign);
    ASSERT_TRUE(dir.getChildFile("Foreign.gyrelpreset").replaceWithData(foreign.getData(), foreign.getSize()));
    ASSERT_TRUE(dir.getChildFile("Notes.gyrelpreset").replaceWithText("just some words"));
    ASSERT_TRUE(dir.getChildFile("Empty.gyrelpreset").create());
    juce::MemoryBlock huge(state);
    huge.setSize((size_t) presets::kMaxPresetBytes + 1, true);
    ASSERT_TRUE(dir.getChildFile("Huge.gyrelpreset").replaceWithData(huge.getData(), huge.getSize()));
    // Not listed at all: another extension, a hidden file, a folder.
    ASSERT_TRUE(dir.getChildFile("Readme.txt").replaceWithText("hi"));
    ASSERT_TRUE(dir.getChildFile(".Hidden.gyrelpreset").replaceWithData(state.getData(), state.getSize()));
    ASSERT_TRUE(dir.getChildFile("Folder.gyrelpreset").createDirectory());

    juce::StringArray listed;
    for (const auto& e : store.list())
        listed.add(e.name + (e.problem.isEmpty() ? "" : " [" + e.problem + "]"));
    EXPECT_EQ(listed.joinIntoString(", "), "Air, Empty [empty], Foreign [not a Gyrel preset], Huge [too large], "
                                           "Notes [not a Gyrel preset], pad 9, Pad 10");

    // Reading in full refuses each of them with a reason naming the file, and never throws.
    for (const auto* name : {"Foreign", "Notes", "Empty", "Huge", "Missing"})
    {
        const auto loaded = store.read(juce::String(name));
        EXPECT_TRUE(loaded.error.contains(name)) << loaded.error;
        EXPECT_TRUE(loaded.preset.values.empty()) << name;
    }
    // A file that starts like ours but is broken further on passes the quick look, not the read.
    auto broken = state;
    broken.setSize(state.getSize() / 2);
    ASSERT_TRUE(dir.getChildFile("Cut.gyrelpreset").replaceWithData(broken.getData(), broken.getSize()));
    EXPECT_TRUE(presets::looksLikeState(broken.getData(), broken.getSize()));
    EXPECT_NE(store.read(juce::String("Cut")).error, "");
}

TEST(UserPresetStore, ARenamedStateFileIsAPreset)
{
    const ScopedDataHome home;
    GyrelProcessor source;
    shape(source);
    source.bank.load(4); // a factory preset's mark in the state is ignored: the values count
    param(source, "p1_width").setValueNotifyingHost(param(source, "p1_width").convertTo0to1(12.0f));
    const auto state = saved(source);
    ASSERT_TRUE(home.presets().createDirectory());
    ASSERT_TRUE(home.presets().getChildFile("Copied.gyrelpreset").replaceWithData(state.getData(), state.getSize()));

    const UserPresets store;
    const auto loaded = store.read(juce::String("Copied"));
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.preset.name, "Copied");
    EXPECT_EQ(loaded.preset.category, "User");

    GyrelProcessor target;
    param(target, "compare").setValueNotifyingHost(1.0f);
    target.bank.loadUser(loaded.preset);
    for (auto* base : target.getParameters())
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(base);
        if (p->paramID != "compare" && p->paramID != "gain_match")
        {
            EXPECT_EQ(p->getValue(), param(source, p->paramID).getValue()) << p->paramID;
        }
    }
    EXPECT_EQ(plain(target, "compare"), 1.0f) << "a preset leaves compare and gain match alone";
    EXPECT_EQ(target.bank.current(), -1);
    EXPECT_EQ(target.bank.currentUser(), "Copied");
    EXPECT_FALSE(target.bank.edited());
}

// The EDITED rule is the factory presets' one: away by more than 1e-4 is edited, back is clean.
TEST(UserPresetBank, EditedMarkFollowsTheUserPresetsValues)
{
    GyrelProcessor proc;
    shape(proc);
    auto xml = savedXml(proc);
    const auto preset = presets::presetFromState(*xml, "User", "Mine");
    GyrelProcessor target;
    target.bank.loadUser(preset);
    EXPECT_FALSE(target.bank.edited());
    auto& width = param(target, "p1_width");
    const float at = width.getValue();
    width.setValueNotifyingHost(at + 0.01f);
    EXPECT_TRUE(target.bank.edited());
    width.setValueNotifyingHost(at + 0.00005f);
    EXPECT_FALSE(target.bank.edited());
    param(target, "gain_match").setValueNotifyingHost(1.0f);
    EXPECT_FALSE(target.bank.edited()) << "gain match is not part of a preset";

    // A factory load ends the user preset; a user load ends the factory one.
    target.bank.load(3);
    EXPECT_EQ(target.bank.currentUser(), "");
    EXPECT_EQ(target.bank.current(), 3);
    target.bank.loadUser(preset);
    EXPECT_EQ(target.bank.current(), -1);
    EXPECT_EQ(target.getCurrentProgram(), 0) << "the host's programs stay the factory ones";
    EXPECT_EQ(target.getNumPrograms(), 24);
}

// A session saved with a user preset current comes back naming it; one without carries no trace.
TEST(UserPresetBank, SessionStateRemembersTheUserPreset)
{
    GyrelProcessor proc;
    shape(proc);
    const auto preset = presets::presetFromState(*savedXml(proc), "User", "Mine");
    proc.bank.loadUser(preset);
    const auto xml = savedXml(proc);
    EXPECT_EQ(xml->getStringAttribute("user_preset"), "Mine");
    EXPECT_FALSE(xml->hasAttribute("preset"));

    GyrelProcessor reopened;
    restore(reopened, saved(proc));
    EXPECT_EQ(reopened.bank.currentUser(), "Mine");
    EXPECT_EQ(reopened.bank.current(), -1);
    EXPECT_EQ(allValues(reopened), allValues(proc));
    // Its file is what edits are measured against; until it is read nothing shows as edited.
    EXPECT_FALSE(reopened.bank.edited());
    reopened.bank.markUser(preset);
    EXPECT_FALSE(reopened.bank.edited());

    reopened.bank.load(0);
    EXPECT_FALSE(savedXml(reopened)->hasAttribute("user_preset"));
}
