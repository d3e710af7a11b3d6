/*
 * Checks that the player's file, tempo and live-input choice survive a trip through a settings
 * file, that unusable entries fall back to defaults, and how tempo text becomes a number and back.
 * The other tests drive a TransportBar directly: text set in its tempo box comes out through
 * onBpm, and the mute warning depends on both the live-input switch and a shared juce::Value.
 */
#include "standalone/PlayerSettings.h"
#include "standalone/TransportBar.h"

#include <gtest/gtest.h>

namespace
{
using standalone::bpmFromText;
using standalone::FileTransport;
using standalone::PlayerSettings;
using standalone::readPlayerSettings;
using standalone::writePlayerSettings;

struct SettingsFile
{
    juce::TemporaryFile temp{".settings"};
    // Each call builds a new PropertiesFile that loads from disk, so values set through one object
    // reach the next only once they are saved.
    [[nodiscard]] std::unique_ptr<juce::PropertiesFile> open() const
    {
        return std::make_unique<juce::PropertiesFile>(temp.getFile(), juce::PropertiesFile::Options{});
    }
};
} // namespace

// Written, saved to disk and read by a new run of the app.
TEST(PlayerSettings, RoundTripThroughTheSettingsFile)
{
    SettingsFile f;
    // The file is never created, only its path is compared; the comma and spaces must survive the
    // trip too.
    const auto song = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("my song, take 2.flac");
    for (const auto& written : {PlayerSettings{song, 93.5, true}, PlayerSettings{{}, FileTransport::kMaxBpm, false}})
    {
        {
            // This object is gone before the read below, which therefore sees only what reached
            // the disk.
            auto props = f.open();
            writePlayerSettings(*props, written);
            ASSERT_TRUE(props->save());
        }
        const auto read = readPlayerSettings(*f.open());
        EXPECT_EQ(read.file, written.file);
        EXPECT_EQ(read.bpm, written.bpm);
        EXPECT_EQ(read.liveInput, written.liveInput);
    }
}

// A hand-edited or older settings file: what cannot be used reads as the default.
TEST(PlayerSettings, GarbledEntriesReadAsDefaults)
{
    juce::PropertySet props;
    props.setValue("playerFile", "relative/song.wav");
    props.setValue("playerBpm", "fast");
    props.setValue("playerInput", "microphone");
    const auto read = readPlayerSettings(props);
    EXPECT_EQ(read.file, juce::File());
    EXPECT_EQ(read.bpm, FileTransport::kDefaultBpm);
    EXPECT_FALSE(read.liveInput);

    // This one does parse as a number, so it is clamped to the maximum instead of replaced by the
    // default as "fast" was.
    props.setValue("playerBpm", "1e9");
    EXPECT_EQ(readPlayerSettings(props).bpm, FileTransport::kMaxBpm);
    EXPECT_EQ(readPlayerSettings(juce::PropertySet{}).bpm, FileTransport::kDefaultBpm);
}

TEST(PlayerSettings, TypedTempoIsANumberInRangeOrTheLastOne)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    // The last tempo is 101 throughout. A number out of range is clamped, so "5" gives kMinBpm,
    // while text that is not a finite number with at most a BPM suffix gives 101 back.
    for (const auto& c :
         {Case{"128", 128.0}, Case{" 92.5 ", 92.5}, Case{"140 BPM", 140.0}, Case{"75bpm", 75.0},
          Case{"5", FileTransport::kMinBpm}, Case{"999", FileTransport::kMaxBpm}, Case{"-120", FileTransport::kMinBpm},
          Case{"", 101.0}, Case{"abc", 101.0}, Case{"12x", 101.0}, Case{"1,5", 101.0}, Case{"nan", 101.0},
          Case{"inf", 101.0}, Case{"bpm", 101.0}, Case{"--3", 101.0}})
        EXPECT_EQ(bpmFromText(c.text, 101.0), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(standalone::bpmToText(120.0), "120");
    EXPECT_EQ(standalone::bpmToText(92.5), "92.5");
    EXPECT_EQ(standalone::bpmToText(99.999), "100");
}

// The bar's tempo box: a typed tempo is reported once; garbage shows the last tempo again.
TEST(TransportBar, TempoBoxRecoversFromGarbage)
{
    juce::Value muted(true);
    standalone::TransportBar bar(muted);
    std::vector<double> reported;
    bar.onBpm = [&](double bpm) { reported.push_back(bpm); };

    // A synchronous notification runs the listeners before setText returns, so the results can be
    // checked without a message loop.
    bar.tempoBox().setText("140", juce::sendNotificationSync);
    bar.tempoBox().setText("fast!", juce::sendNotificationSync);
    EXPECT_EQ(bar.tempoBox().getText(), "140");
    bar.tempoBox().setText("400", juce::sendNotificationSync);
    EXPECT_EQ(bar.tempoBox().getText(), "300");
    // The rejected "fast!" adds no entry, and 400 is reported as the clamped 300.
    EXPECT_EQ(reported, (std::vector<double>{140.0, 300.0}));
    EXPECT_EQ(bar.getBpm(), 300.0);
}

// "Input muted" matters only for the live input: the warning shows then, and unmuting clears it.
TEST(TransportBar, MuteWarningOnlyForTheLiveInput)
{
    juce::Value muted(true);
    standalone::TransportBar bar(muted);
    bar.setSize(1472, standalone::TransportBar::kHeight);
    EXPECT_FALSE(bar.isMuteWarningVisible());
    bar.setLiveInput(true);
    EXPECT_TRUE(bar.isMuteWarningVisible());
    bar.setLiveInput(false);
    EXPECT_FALSE(bar.isMuteWarningVisible());
    muted.setValue(false); // the bar hears of it through the message loop, as from the settings dialog
    // No message loop runs here to deliver the change, so setLiveInput has to look at the current
    // value itself.
    bar.setLiveInput(true);
    EXPECT_FALSE(bar.isMuteWarningVisible());

    bar.showProblem("song.wav is missing");
    EXPECT_TRUE(bar.isShowingProblem());
    bar.showFile("song.wav");
    EXPECT_FALSE(bar.isShowingProblem());
    EXPECT_EQ(bar.shownText(), "song.wav");
}
