// The user's settings file: where it lives (XDG, with its fallback), what a damaged one gives,
// and a write that replaces it whole or not at all.
#include "editor/Settings.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace
{
using testsupport::ScopedEnv;

// A scratch folder that stands for both $XDG_CONFIG_HOME and $HOME.
struct SettingsFile : testing::Test
{
    juce::TemporaryFile scratch{juce::String(), juce::TemporaryFile::useHiddenFile};
    juce::File root = scratch.getFile();
    std::optional<ScopedEnv> xdg, home;

    void SetUp() override
    {
        ASSERT_TRUE(root.createDirectory());
        xdg.emplace("XDG_CONFIG_HOME", root.getChildFile("config").getFullPathName());
        home.emplace("HOME", root.getChildFile("home").getFullPathName());
    }
    void TearDown() override
    {
        xdg.reset();
        home.reset();
        root.deleteRecursively();
    }

    [[nodiscard]] juce::File ours() const { return root.getChildFile("config/TALVO/Gyrel/settings.conf"); }
};
} // namespace

TEST_F(SettingsFile, LivesUnderXdgConfigHomeOrElseDotConfig)
{
    const auto fallback = root.getChildFile("home/.config/TALVO/Gyrel/settings.conf");
    struct Case
    {
        std::optional<juce::String> xdgConfigHome;
        juce::File expected;
    };
    const Case cases[] = {
        {root.getChildFile("config").getFullPathName(), ours()},
        {std::nullopt, fallback},
        {juce::String(), fallback},
        {juce::String("relative/config"), fallback},
        {juce::String("~/config"), fallback},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xdgConfigHome.value_or("(unset)"));
        ScopedEnv env("XDG_CONFIG_HOME", c.xdgConfigHome);
        EXPECT_EQ(settings::file(), c.expected);
        EXPECT_EQ(settings::defaultWindowScale(), 100); // nothing written yet
        ASSERT_TRUE(settings::saveDefaultWindowScale(150));
        EXPECT_TRUE(c.expected.existsAsFile());
        EXPECT_EQ(settings::defaultWindowScale(), 150);
        ASSERT_TRUE(c.expected.deleteFile());
    }
}

TEST_F(SettingsFile, DamagedFilesGiveOneHundredPercent)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock content;
        int expected;
    };
    const auto text = [](const char* t) { return juce::MemoryBlock(t, std::strlen(t)); };
    juce::MemoryBlock notUtf8;
    for (int i = 0; i < 64; ++i)
        notUtf8.append("\xff\xfe", 2);
    juce::MemoryBlock huge;
    huge.setSize(70 * 1024, true);
    huge.append("\neditor_scale=150\n", 18);
    const Case cases[] = {
        {"empty", text(""), 100},
        {"not UTF-8", notUtf8, 100},
        {"too large", huge, 100},
        {"not a step", text("editor_scale=110\n"), 100},
        {"not a number", text("editor_scale=big\n"), 100},
        {"no value", text("editor_scale\n"), 100},
        {"no key", text("=150\n"), 100},
        {"other key", text("editor_scales=150\n"), 100},
        {"a step", text("editor_scale=125"), 125},
        {"spaces and CR LF", text("  editor_scale = 200 \r\n"), 200},
        {"among other lines", text("# mine\ncolour=red\neditor_scale=75\nsize=\n"), 75},
        {"first readable wins", text("editor_scale=x\neditor_scale=85\neditor_scale=150\n"), 85},
    };
    ASSERT_TRUE(ours().getParentDirectory().createDirectory());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ours().replaceWithData(c.content.getData(), c.content.getSize()));
        EXPECT_EQ(settings::defaultWindowScale(), c.expected);
    }

    // A folder, not empty, where the file should be: read as none, and left alone.
    ASSERT_TRUE(ours().deleteFile());
    ASSERT_TRUE(ours().getChildFile("keep").create());
    EXPECT_EQ(settings::defaultWindowScale(), 100);
    EXPECT_FALSE(settings::saveDefaultWindowScale(150));
    EXPECT_TRUE(ours().getChildFile("keep").existsAsFile());
}

TEST_F(SettingsFile, AWriteReplacesTheWholeFileOrNothing)
{
    ASSERT_TRUE(ours().getParentDirectory().createDirectory());
    ASSERT_TRUE(ours().replaceWithText("# mine\ncolour=red\neditor_scale=75\n", false, false, "\n"));

    EXPECT_FALSE(settings::saveDefaultWindowScale(110)); // no step: nothing written
    EXPECT_FALSE(settings::saveDefaultWindowScale(0));
    EXPECT_EQ(ours().loadFileAsString(), "# mine\ncolour=red\neditor_scale=75\n");

    ASSERT_TRUE(settings::saveDefaultWindowScale(200));
    EXPECT_EQ(ours().loadFileAsString(), "# mine\ncolour=red\neditor_scale=200\n"); // other lines kept
    // Written under another name and renamed: nothing else is left in the folder.
    EXPECT_EQ(ours().getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);

    // A folder that cannot be made (a file stands where it would go) leaves everything as it was.
    {
        ScopedEnv elsewhere("XDG_CONFIG_HOME", root.getChildFile("blocked").getFullPathName());
        ASSERT_TRUE(root.getChildFile("blocked/TALVO").create());
        EXPECT_FALSE(settings::saveDefaultWindowScale(150));
        EXPECT_EQ(settings::defaultWindowScale(), 100);
    }
    EXPECT_EQ(settings::defaultWindowScale(), 200);
}
