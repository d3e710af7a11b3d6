/*
 * Runs the renderer's command line as a user would and checks its exit status, its messages and
 * the files it leaves. Most tests make a fresh folder, write their input there, run the program to
 * its end and read the results back from disk. Some also load the VST3 plug-in in a host and
 * compare the two, which needs the state bytes wrapped and unwrapped the way a host stores them.
 * The last test calls the plot's tick function directly, without starting the program.
 */
#include "host/AudioBytes.h"
#include "host/PluginHost.h"
#include "host/RenderCli.h"

#include "render/TimeAxis.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
constexpr double kRate = 48000.0;
// The host and the renderer must work in blocks of the same size when their outputs are compared,
// so both are given this one.
constexpr int kBlock = 256;

juce::String path(const juce::File& f) { return f.getFullPathName(); }

// The plug-in's own state bytes travel inside a VST3 host's state as the component's state.
juce::MemoryBlock vst3HostState(const juce::MemoryBlock& pluginState)
{
    // These element names are the ones JUCE's VST3 hosting looks for. The component's bytes go in
    // as base64 text because XML cannot carry raw binary.
    juce::XmlElement xml("VST3PluginState");
    xml.createNewChildElement("IComponent")->addTextElement(pluginState.toBase64Encoding());
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary(xml, out);
    return out;
}

juce::MemoryBlock pluginState(const juce::MemoryBlock& vst3State)
{
    // Undoes vst3HostState. The block stays empty when the data is not JUCE's binary XML or has no
    // component element.
    juce::MemoryBlock out;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary(vst3State.getData(), (int) vst3State.getSize()))
        if (auto* component = xml->getChildByName("IComponent"))
            out.fromBase64Encoding(component->getAllSubText());
    return out;
}

// XML text after a declaration, in the plug-in's state format.
void writeState(const juce::File& file, const juce::String& body)
{
    const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body;
    juce::FileOutputStream out(file);
    out.writeInt(0x21324356); // the magic number of JUCE's copyXmlToBinary
    // The length counts UTF-8 bytes, not characters, and leaves out the closing zero written after
    // the text.
    out.writeInt((int) text.getNumBytesAsUTF8());
    out.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte(0);
}
} // namespace

// Bad input: a message that names the problem, status 2, and not one byte written or changed,
// whether or not the output existed before.
TEST(RenderCli, RefusesBadInputWithoutTouchingAnyFile)
{
    // One command line that must fail, with a part of the message it must print.
    struct Case
    {
        const char* name;
        std::vector<const char*> args; // "@x" is the file x in the test folder
        const char* message;
    };
    // Each message is matched as a fragment, so the wording around it may change. Where a command
    // names a second output, such as new.state beside a missing output folder, the snapshot also
    // shows that this one was not written before the error was found.
    const std::vector<Case> cases{
        {"missing input", {"@missing.wav", "@out.wav"}, "does not exist"},
        {"input is a folder", {"@sub", "@out.wav"}, "is a folder"},
        {"unreadable input", {"@locked.wav", "@out.wav"}, "cannot read input"},
        {"not audio", {"@text.wav", "@out.wav"}, "is a text file; gyrel-render reads WAV, AIFF, AIFF-C, FLAC and Ogg"},
        {"empty input", {"@empty.wav", "@out.wav"}, "is empty"},
        {"MP3", {"@song.mp3", "@out.wav"}, "is an MP3 file"},
        {"Ogg Opus", {"@voice.opus", "@out.wav"}, "is an Ogg Opus file"},
        {"ADPCM in a WAV", {"@adpcm.wav", "@out.wav"}, "holding Microsoft ADPCM (format 0x0002)"},
        {"compressed AIFF-C", {"@ima4.aifc", "@out.wav"}, "is an AIFF-C file compressed as 'ima4'"},
        {"WAV without samples chunk", {"@nodata.wav", "@out.wav"}, "without audio ('data' chunk)"},
        {"WAV without format chunk", {"@nofmt.wav", "@out.wav"}, "without its format ('fmt ' chunk)"},
        {"WAV of no samples", {"@silent.wav", "@out.wav"}, "holds no audio"},
        {"damaged FLAC", {"@bad.flac", "@out.wav"}, "is a FLAC file that cannot be decoded"},
        {"three channels", {"@three.wav", "@out.wav"}, "has 3 channels"},
        {"negative tail", {"@in.wav", "@out.wav", "--tail", "-1"}, "--tail cannot be negative"},
        {"output is the input", {"@in.wav", "@in.wav"}, "is the input"},
        {"output is the input by another name", {"@in.wav", "@sub/../in.wav"}, "is the input"},
        {"output folder missing",
         {"@in.wav", "@nowhere/out.wav", "--save-state", "@new.state"},
         "the folder does not exist"},
        {"output not WAV", {"@in.wav", "@out.mp3"}, "give it a .wav name"},
        {"state saved over the input", {"@in.wav", "@out.wav", "--save-state", "@in.wav"}, "is the input"},
        {"unknown preset", {"@in.wav", "@out.wav", "--preset", "Two Mons"}, "did you mean 'Pads: Two Moons'"},
        {"preset number too high", {"@in.wav", "@out.wav", "--preset", "24"}, "no factory preset number 24"},
        {"unknown parameter", {"@in.wav", "@out.wav", "--set", "p1_widht=40"}, "did you mean p1_width"},
        {"unreadable value", {"@in.wav", "@out.wav", "--set", "p1_center=Q 35"}, "cannot read 'Q 35'"},
        {"NaN value", {"@in.wav", "@out.wav", "--set", "p1_width=nan"}, "not a finite number"},
        {"infinite value", {"@in.wav", "@out.wav", "--set", "output=-inf"}, "not a finite number"},
        {"state not ours", {"@in.wav", "@out.wav", "--state", "@text.wav"}, "is not a TALVO Gyrel state"},
        {"state missing", {"@in.wav", "@out.wav", "--state", "@missing.state"}, "does not exist"},
        {"state with a comment", {"@in.wav", "@out.wav", "--state", "@comment.state"}, "is not a TALVO Gyrel state"},
        {"state with an instruction",
         {"@in.wav", "@out.wav", "--state", "@instruction.state"},
         "is not a TALVO Gyrel state"},
        {"infinite tempo", {"@in.wav", "@out.wav", "--bpm", "inf"}, "finite"},
        {"unknown option", {"@in.wav", "@out.wav", "--presets", "3"}, "did you mean --preset"},
    };

    // Each case runs twice: without an output file, to show that none is created, and with one, to
    // show that its old content survives.
    for (const bool outputExists : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.name) + (outputExists ? ", output exists" : ""));
            if (juce::String(c.name) == "unreadable input" && geteuid() == 0)
                continue; // root reads any file
            // A new folder for each case, so that nothing one run leaves behind can affect the
            // next.
            const cli::Folder folder;
            cli::writeWav(folder["in.wav"], cli::demo(2, 4800, kRate), kRate);
            // Serves two cases: a folder given as the input, and a detour through it that leads
            // back to in.wav.
            folder["sub"].createDirectory();
            folder["text.wav"].replaceWithText("these are not samples");
            // Our root, but after the declaration a comment or an instruction, which a state the
            // plug-in saved never holds and the plug-in does not read.
            writeState(folder["comment.state"], "<!-- edited by hand -->\n<TALVOGyrelState/>");
            writeState(folder["instruction.state"], "<?editor keep?>\n<TALVOGyrelState/>");
            cli::writeWav(folder["locked.wav"], cli::demo(1, 480, kRate), kRate);
            folder["empty.wav"].create();
            // 960 zero bytes are 240 frames of 16-bit stereo, or 160 frames with three channels,
            // so the samples divide evenly into frames in both.
            const juce::MemoryBlock silence(960, true);
            const auto save = [&](const char* name, const juce::MemoryBlock& b)
            { folder[name].replaceWithData(b.getData(), b.getSize()); };
            // The lengths are given by hand because the data holds zero bytes, at which a plain C
            // string would end.
            save("song.mp3", juce::MemoryBlock("ID3\x03\0\0\0\0\0\0\xFF\xFB\x90\x64", 14));
            save("voice.opus", juce::MemoryBlock("OggS\0\x02\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x01\x13OpusHead", 34));
            save("bad.flac", juce::MemoryBlock("fLaC\x7F\x7F\x7F\x7F not a stream", 21));
            // Each of these is a WAV with one thing wrong, built in memory so that no damaged
            // files have to be kept beside the tests.
            for (const auto& [name, wav] : std::vector<std::pair<const char*, bytes::Wav>>{
                     {"adpcm.wav", {2, 2, 4, 48000, false, -1, -1, silence}},
                     {"nodata.wav", {1, 2, 16, 48000, false, -1, -1, silence, {}, true, false}},
                     {"nofmt.wav", {1, 2, 16, 48000, false, -1, -1, silence, {}, false, true}},
                     {"silent.wav", {1, 2, 16, 48000, false, 0, 0}},
                     {"three.wav", {1, 3, 16, 48000, false, -1, -1, silence}}})
                save(name, bytes::write(wav));
            save("ima4.aifc", bytes::write(bytes::Aiff{"ima4", 2, 16, 48000, -1, silence}));
            folder["locked.wav"].setReadOnly(true);
            // Mode 0 takes read permission from the owner as well, which making the file read-only
            // does not do.
            chmod(path(folder["locked.wav"]).toRawUTF8(), 0);
            if (outputExists)
                folder["out.wav"].replaceWithText("an earlier render");
            // Taken after all the files are in place and locked, so any difference later comes
            // from the run itself.
            const auto before = cli::contents(folder.dir);

            // A leading @ is dropped and the rest becomes a full path in this folder; other
            // arguments pass unchanged. "@out.wav" becomes the path of out.wav, while "--tail"
            // stays as it is.
            juce::StringArray args;
            for (const auto* a : c.args)
                args.add(a[0] == '@' ? path(folder[a + 1]) : juce::String(a));
            const auto r = cli::run(args);

            EXPECT_EQ(r.status, 2) << r.output;
            EXPECT_TRUE(r.output.contains(c.message)) << r.output;
            // Compares names as well as bytes, so a leftover temporary file or a new folder fails
            // here too.
            EXPECT_TRUE(cli::contents(folder.dir) == before) << "files were written or changed";
            // Only after the comparison: for an ordinary user, locked.wav has empty data in both
            // snapshots, and unlocking it earlier would make its bytes appear in the second one
            // alone.
            chmod(path(folder["locked.wav"]).toRawUTF8(), 0644);
        }
}

// A value outside its range is limited as a host would, with a warning; texts the plug-in shows
// are read back to the values they show.
TEST(RenderCli, ReadsValueTextsAndLimitsOutOfRangeValues)
{
    const cli::Folder folder;
    // Six settings written the way a person might type them: "l35" stands for -35, "1/8T" for 1,
    // "Off" for -60 and "1.50 kHz" for 1500. The width of 150 is too high on purpose. No audio is
    // named, since saving a state needs none.
    const auto typed = cli::run({"--set", "p1_center=l35", "--set", "p1_div=1/8T", "--set", "level_p2=Off", "--set",
                                 "p1_trig_hp=1.50 kHz", "--set", "p1_width=150", "--set", "link=On", "--save-state",
                                 path(folder["typed.state"])});
    ASSERT_EQ(typed.status, 0) << typed.output;
    EXPECT_TRUE(typed.output.contains("warning: p1_width: 150 is outside 0 .. 100")) << typed.output;

    // The same six settings as plain numbers, with the width already at its limit of 100 and the
    // switch as 1.
    const auto plain =
        cli::run({"--set", "p1_center=-35", "--set", "p1_div=1", "--set", "level_p2=-60", "--set", "p1_trig_hp=1500",
                  "--set", "p1_width=100", "--set", "link=1", "--save-state", path(folder["plain.state"])});
    ASSERT_EQ(plain.status, 0) << plain.output;
    juce::MemoryBlock typedState, plainState;
    ASSERT_TRUE(folder["typed.state"].loadFileAsData(typedState));
    ASSERT_TRUE(folder["plain.state"].loadFileAsData(plainState));
    // Equal bytes mean that both spellings led to the same state, including every parameter that
    // neither command set.
    EXPECT_TRUE(typedState == plainState);
    // Two equal states could still share one mistake, so the numbers are also read out of the XML
    // and checked against the expected ones.
    const auto xml = juce::AudioProcessor::getXmlFromBinary(typedState.getData(), (int) typedState.getSize());
    ASSERT_NE(xml, nullptr);
    for (const auto& [id, value] : std::vector<std::pair<const char*, double>>{{"p1_center", -35.0},
                                                                               {"p1_div", 1.0},
                                                                               {"level_p2", -60.0},
                                                                               {"p1_trig_hp", 1500.0},
                                                                               {"p1_width", 100.0},
                                                                               {"link", 1.0}})
    {
        auto* param = xml->getChildByAttribute("id", id);
        ASSERT_NE(param, nullptr) << id;
        // An exact comparison is fine here, because these whole numbers have exact double values.
        EXPECT_EQ(param->getDoubleAttribute("value"), value) << id;
    }
}

// States cross both ways: the renderer's saved state restores in the plug-in in a host, and a
// state the plug-in saved in a host renders in the renderer exactly as in the host.
TEST(RenderCli, StatesCrossBetweenRendererAndHost)
{
    // Two independent halves share this folder: first cli.state goes from the renderer to a host,
    // then host.state goes from a second plug-in instance to the renderer.
    const cli::Folder folder;
    juce::String error;

    // Renderer -> host: a preset by its bare name, then edits typed as the plug-in shows them.
    const auto saved = cli::run({"--preset", "two moons", "--set", "p1_center=R 20", "--set", "p1_div=2 bars", "--set",
                                 "output=-3", "--save-state", path(folder["cli.state"])});
    ASSERT_EQ(saved.status, 0) << saved.output;
    juce::MemoryBlock bytes;
    ASSERT_TRUE(folder["cli.state"].loadFileAsData(bytes));
    auto plugin = host::load(host::Format::vst3, kRate, kBlock, error);
    ASSERT_NE(plugin, nullptr) << error;
    // The renderer saves the plug-in's bare state, while a VST3 host expects its own wrapper
    // around it.
    const auto asHostSaved = vst3HostState(bytes);
    plugin->setStateInformation(asHostSaved.getData(), (int) asHostSaved.getSize());
    // The preset was typed without its bank and in lower case, yet the state must name it in full.
    EXPECT_EQ(plugin->getProgramName(plugin->getCurrentProgram()), "Pads: Two Moons");
    // The first three were set on the command line. The last two were not, so they show that the
    // preset's own values came across with the edits.
    for (const auto& [id, text] : std::vector<std::pair<const char*, const char*>>{{"p1_center", "R 20"},
                                                                                   {"p1_div", "2 bars"},
                                                                                   {"output", "-3.0 dB"},
                                                                                   {"link", "On"},
                                                                                   {"level_p1", "-3.0 dB"}})
    {
        auto* p = host::parameter(*plugin, id);
        ASSERT_NE(p, nullptr) << id;
        // Compares the text a user would see, so both the value and its formatting in the plug-in
        // have to be right.
        EXPECT_EQ(p->getCurrentValueAsText(), text) << id;
    }

    // Host -> renderer: the host's saved state renders the same in both.
    auto other = host::load(host::Format::vst3, kRate, kBlock, error);
    // A separate instance, so nothing from the state restored above can leak into this half.
    ASSERT_NE(other, nullptr) << error;
    other->prepareToPlay(kRate, kBlock);
    for (const auto& [id, text] : std::vector<std::pair<const char*, const char*>>{{"p1_path", "Drift"},
                                                                                   {"p1_mode", "Free"},
                                                                                   {"p1_rate", "1.7"},
                                                                                   {"p1_trigger", "A/B"},
                                                                                   {"level_direct", "-9"},
                                                                                   {"mix", "80"}})
        host::setFromText(*other, id, text);
    // Half a second at 48 kHz, used for both the host's render and the renderer's.
    const auto input = cli::demo(2, 24000, kRate);
    host::render(*other, input, kBlock); // the changes arrive with a block, as in a playing host
    juce::MemoryBlock hostState;
    // Read only after the block above has delivered the changes, since a state taken earlier could
    // miss them.
    other->getStateInformation(hostState);
    // The renderer reads the plug-in's own bytes, so the host's wrapper comes off first.
    const auto component = pluginState(hostState);
    ASSERT_TRUE(folder["host.state"].replaceWithData(component.getData(), component.getSize()));
    // The render above was only there to deliver the changes. Preparing the plug-in again
    // separates it from the render that is compared.
    other->releaseResources();
    other->prepareToPlay(kRate, kBlock);
    const auto inHost = host::render(*other, input, kBlock);

    cli::writeWav(folder["in.wav"], input, kRate);
    // The tail is switched off because the host renders just the input's 24000 samples, and
    // worstDifference reports 1e9 for buffers of different lengths.
    const auto rendered =
        cli::run({path(folder["in.wav"]), path(folder["out.wav"]), "--state", path(folder["host.state"]), "--bits",
                  "32", "--tail", "0", "--block", juce::String(kBlock), "--stopped"});
    ASSERT_EQ(rendered.status, 0) << rendered.output;
    const auto inCli = cli::readWav(folder["out.wav"]);
    EXPECT_LE(cli::worstDifference(inHost, inCli), 1e-5f);
    // Two silent renders would agree perfectly, so this makes sure that there was something to
    // compare.
    EXPECT_GT(inCli.getMagnitude(0, 0, inCli.getNumSamples()), 0.01f);
}

// A user's render: mono 44.1 kHz AIFF in, 24-bit stereo WAV out with the tail, a plot, and a summary.
TEST(RenderCli, RendersAFileWithTailPlotAndSummary)
{
    // The folder ends with three files, in.aiff, out.wav and out.png, which is the count checked
    // at the end.
    const cli::Folder folder;
    constexpr double rate = 44100.0;
    // One second of mono. The .aiff name makes writeWav choose a 24-bit AIFF.
    cli::writeWav(folder["in.aiff"], cli::demo(1, 44100, rate), rate);
    // Neither a bit depth nor a tail is given, so the checks below hold the renderer to its
    // defaults.
    const auto r = cli::run({path(folder["in.aiff"]), path(folder["out.wav"]), "--preset", "Drums: Hit Restart Swirl",
                             "--plot", path(folder["out.png"])});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.output.contains("x real time")) << r.output;

    double outRate = 0.0;
    int bits = 0;
    // Rate and depth come from the file's header, which shows that the output kept the input's
    // 44.1 kHz and was not converted.
    const auto out = cli::readWav(folder["out.wav"], &outRate, &bits);
    EXPECT_EQ(outRate, rate);
    EXPECT_EQ(bits, 24);
    // One channel went in and two must come out. This one stops the test, as the checks after it
    // rely on the buffer.
    ASSERT_EQ(out.getNumChannels(), 2);
    // The tail is 0.3 s, which is 13230 samples at 44.1 kHz, so the file must hold 57330.
    EXPECT_EQ(out.getNumSamples(), 44100 + (int) std::lround(0.3 * rate)); // the plug-in's tail
    // Looks only at the part under the input, so sound in the tail alone would not pass.
    EXPECT_GT(out.getMagnitude(0, 0, 44100), 0.05f);

    // An image that cannot be loaded has a width and height of 0, so the two size checks also
    // catch a missing or broken plot.
    const auto plot = juce::ImageFileFormat::loadFrom(folder["out.png"]);
    EXPECT_EQ(plot.getWidth(), 1400);
    EXPECT_EQ(plot.getHeight(), 700);
    // Only the output and the plot remain: the temporary files were renamed.
    EXPECT_EQ(folder.dir.getNumberOfChildFiles(juce::File::findFiles), 3);
}

// NaN and infinite samples in a damaged file are rendered as silence, with a warning, and never
// reach the output.
TEST(RenderCli, DamagedSamplesBecomeSilence)
{
    const cli::Folder folder;
    auto input = cli::demo(2, 24000, kRate);
    // Positions 100, 1100 and so on up to 23100 make 24 steps. Each spoils one sample per channel,
    // which gives the 48 in the expected warning.
    for (int i = 100; i < input.getNumSamples(); i += 1000)
    {
        input.setSample(0, i, std::numeric_limits<float>::quiet_NaN());
        // One frame later than the NaN, so the two kinds never meet in the same frame. The last
        // index is 23101, still inside the buffer.
        input.setSample(1, i + 1, std::numeric_limits<float>::infinity());
    }
    // The float format matters here: integer samples have no way to hold NaN or infinity.
    cli::writeWav(folder["in.wav"], input, kRate);
    const auto r = cli::run({path(folder["in.wav"]), path(folder["out.wav"]), "--bits", "32"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.output.contains("48 samples that are not finite")) << r.output;

    const auto out = cli::readWav(folder["out.wav"]);
    // The output includes a tail, so the scan below also covers what the effect still plays after
    // the last bad sample.
    ASSERT_GT(out.getNumSamples(), input.getNumSamples());
    // Counted first and checked once, so a spoilt render gives one failure with a total instead of
    // thousands.
    int poisoned = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            poisoned += std::isfinite(out.getSample(ch, i)) ? 0 : 1;
    EXPECT_EQ(poisoned, 0);
    // The last 0.1 s of the input's span. A NaN caught in a feedback path could silence everything
    // after it, so sound this late shows that only the bad samples were lost.
    EXPECT_GT(out.getMagnitude(0, input.getNumSamples() - 4800, 4800), 0.01f); // still sounding at the end
}

// --version names the version a host sees in the plug-in itself.
TEST(RenderCli, VersionIsThePluginsVersion)
{
    // The expected version comes from the loaded plug-in, so no number here has to change with a
    // release.
    juce::String error;
    const auto plugin = host::load(host::Format::vst3, kRate, kBlock, error);
    ASSERT_NE(plugin, nullptr) << error;
    const auto version = plugin->getPluginDescription().version;
    ASSERT_TRUE(version.isNotEmpty());
    const auto r = cli::run({"--version"});
    EXPECT_EQ(r.status, 0);
    // The whole output is compared, newline included, and it holds standard error as well, so a
    // stray message would fail the test.
    EXPECT_EQ(r.output, "gyrel-render " + version + " (TALVO Gyrel " + version + ")\n");
}

// --list-params shows each value as a render with the same --state, --preset and --set would use it.
TEST(RenderCli, ListsParameterValuesAfterStatePresetAndSet)
{
    const cli::Folder folder;
    // This state differs from the defaults in two values that the later checks can recognise: 2
    // bars and 80.
    ASSERT_EQ(
        cli::run({"--set", "p1_div=2 bars", "--set", "mix=80", "--save-state", path(folder["mine.state"])}).status, 0);
    const auto r = cli::run(
        {"--list-params", "--state", path(folder["mine.state"]), "--preset", "Two Moons", "--set", "p1_center=R 20"});
    ASSERT_EQ(r.status, 0) << r.output;
    // Maps the first word of each line, the parameter's id, to the whole line. An id that was not
    // listed gives an empty string, so its check fails and does not crash.
    std::map<juce::String, juce::String> lines;
    for (const auto& line : juce::StringArray::fromLines(r.output))
        lines[line.upToFirstOccurrenceOf(" ", false, false)] = line;
    // The preset replaces what the state set; --set comes last.
    EXPECT_TRUE(lines["p1_center"].contains("value R 20;")) << lines["p1_center"];
    EXPECT_TRUE(lines["link"].contains("value On;")) << lines["link"]; // the preset's, not the default
    EXPECT_TRUE(lines["level_p1"].contains("value -3.0 dB;")) << lines["level_p1"];
    // Neither the state's command nor this one sets the width, so 90 has to come from the preset.
    EXPECT_TRUE(lines["p1_width"].contains("value 90")) << lines["p1_width"];

    // The same state without a preset, to show that its values are used when nothing replaces
    // them.
    const auto stateOnly = cli::run({"--list-params", "--state", path(folder["mine.state"])});
    ASSERT_EQ(stateOnly.status, 0) << stateOnly.output;
    EXPECT_TRUE(stateOnly.output.contains("value 2 bars;")) << stateOnly.output;
    EXPECT_TRUE(stateOnly.output.contains("value 80")) << stateOnly.output;

    // A misspelt id must be refused when listing too, with the same status 2 and the same
    // suggestion as for a render.
    const auto bad = cli::run({"--list-params", "--set", "p1_widht=3"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.output.contains("did you mean p1_width")) << bad.output;
}

// The plot's time axis keeps its labels apart and readable from a second to an hour: at most ten
// steps over the 600-pixel axis, each label short, in minutes from a minute on.
TEST(RenderCli, PlotTimeAxisStaysReadable)
{
    // The lengths lie on both sides of the change to minutes, at 59 and 61 s, and many are not
    // round, as a render with a 0.3 s tail is not.
    for (const double seconds : {1.0, 1.3, 4.0, 9.5, 30.3, 59.0, 61.0, 300.3, 600.3, 1234.0, 3600.3, 7200.0})
    {
        SCOPED_TRACE(seconds);
        const auto ticks = render::timeTicks(seconds);
        // Stops the test when there are too few ticks, because front() and back() need at least
        // one.
        ASSERT_GE(ticks.size(), 3u);
        // Ten steps have eleven ticks, counting the one at zero.
        EXPECT_LE(ticks.size(), 11u);
        EXPECT_EQ(ticks.front().seconds, 0.0);
        // The last tick may fall short of the end but must not lie past it, off the axis.
        EXPECT_LE(ticks.back().seconds, seconds);
        for (size_t i = 0; i < ticks.size(); ++i)
        {
            // Six characters are enough for "120:00", the end of the longest axis tried here.
            EXPECT_LE(ticks[i].label.length(), 6) << ticks[i].label;
            EXPECT_EQ(ticks[i].label.containsChar(':'), seconds >= 60.0) << ticks[i].label;
            // Turns the gap between neighbours into pixels: 30 s on a 200 s axis is 30 / 200 * 600
            // = 90. Ten steps across give exactly 60, so the small allowance keeps rounding from
            // failing them.
            if (i > 0)
                EXPECT_GE((ticks[i].seconds - ticks[i - 1].seconds) / seconds * 600.0, 60.0 - 1e-6);
        }
    }
    // Fixed examples beside the general rules. They pin a 30 s step for 200 s, a last tick exactly
    // on the end of an hour, and tenths of a second on a one-second axis, where the sixth tick
    // reads 0.5 s.
    EXPECT_EQ(render::timeTicks(200.0)[1].label, "0:30");
    EXPECT_EQ(render::timeTicks(3600.0).back().label, "60:00");
    EXPECT_EQ(render::timeTicks(1.0)[5].label, "0.5 s");
}
