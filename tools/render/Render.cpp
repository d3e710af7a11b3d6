// gyrel-render: runs an audio file (or a built-in demo groove) through the plug-in's processor,
// as a host would, and writes the result as a WAV file. See kUsage below, or --help.
#include "DemoSignal.h"
#include "InputFile.h"
#include "Plot.h"
#include "Settings.h"
#include "Transport.h"

#include "processor/GyrelProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Printed to standard output by --help, and appended to the error when file names are missing. A
// new option has to be added here by hand, as well as to the chain of comparisons and the list of
// known names in parse().
const char* const kUsage = R"(usage: gyrel-render [options] INPUT OUTPUT.wav
       gyrel-render [options] --demo SECONDS OUTPUT.wav
       gyrel-render [options] --save-state FILE
       gyrel-render [options] --list-params
       gyrel-render --list-presets | --version

Runs INPUT (WAV, AIFF, AIFF-C, FLAC or Ogg Vorbis, mono or stereo, 8000 .. 768000 Hz) through
TALVO Gyrel and writes OUTPUT.wav in stereo at the same rate. Bad input stops it with exit
status 2 before anything is written; a file shorter than its header says renders what it holds,
with a warning.

  --preset P          factory preset by number, "Category: Name" or name; a user preset by
                      name or "User: Name"; or a .gyrelpreset or state file by its path
  --set ID=VALUE      a parameter in its own units or as the plug-in shows it
                      ("p1_width=45", "p1_center=L 35", "p1_div=1 bar"); repeatable
  --state FILE        start from a state saved by the plug-in (applied before --preset and --set)
  --save-state FILE   save the resulting state, as a host would store it
  --bpm BPM           host tempo (default 120)
  --start-beat BEAT   song position of the first sample, in quarter notes (default 0)
  --stopped           the host transport is stopped (SYNC runs free at the tempo)
  --block N           samples per block, 1 .. 65536 (default 512)
  --tail SECONDS      render this long after the input ends (default: the plug-in's tail)
  --bits 24|32        24-bit integer or 32-bit float output (default 24)
  --plot FILE.png     draw the panners' travel and the levels over the render
  --demo SECONDS      use a built-in groove as the input; --mono makes it mono
  --quiet             no progress bar and no summary
  --list-presets      the factory presets, then the user's
  --list-params       every parameter: ID, name, its value after --state, --preset and --set,
                      range, default and value texts
  --version           the version of the renderer and the plug-in it runs
)";

// What ends a run early: a message for the user and the exit status.
struct Problem
{
    juce::String message;
    // 2 stands for input or options that were refused. A run stopped by a signal uses 128 plus the
    // signal's number, and a plug-in that refuses a mono input gives 1.
    int status = 2;
};

// The signal that asked the run to stop. It stops at the next block, so that every temporary
// file is removed and an existing output stays as it was.
std::atomic<int> stopSignal{0};

// Throws instead of exiting, so the stack unwinds and each SafeOutput removes its temporary file.
// The message can say that nothing was written because the calls all come before the first commit.
// SIGINT, number 2, ends with status 130, as shells expect.
void stopIfAsked()
{
    if (const int s = stopSignal.load())
        throw Problem{juce::String("interrupted (") + juce::String(strsignal(s)) + "); nothing written", 128 + s};
}

// The command line as parse() leaves it. Texts that stay empty mean the option was not given, and
// later code tests them that way. When a listing, --help or --version is asked for, the ranges
// have not been checked.
struct Options
{
    juce::String input, output, preset, stateIn, stateOut, plot;
    std::vector<juce::String> sets;
    double demoSeconds = 0.0;
    bool demo = false, mono = false, quiet = false, listPresets = false, listParams = false, help = false,
         version = false;
    double bpm = 120.0, startBeat = 0.0;
    std::optional<double> tail; // the plug-in's own when not given
    bool playing = true;
    int block = 512, bits = 24;
};

// Accepts a text only when all of it is a number: "12x" leaves strtod's end pointer on the x and
// is refused. Callers can rely on a finite result, so their range checks need not think of NaN.
double number(const juce::String& option, const juce::String& text)
{
    char* end = nullptr;
    const std::string s = text.trim().toStdString();
    const double v = std::strtod(s.c_str(), &end);
    // The empty case needs its own test, because strtod then stops at the terminating zero and
    // would look like a complete parse of 0.
    if (s.empty() || *end != 0)
        throw Problem{option + " expects a number, not '" + text + "'"};
    // strtod also reads "inf" and "nan", and turns a value too large for a double, such as 1e999,
    // into infinity. All of these stop here.
    if (!std::isfinite(v))
        throw Problem{option + " expects a finite number, not '" + text + "'"};
    return v;
}

Options parse(int argc, char** argv)
{
    Options o;
    juce::StringArray positional;
    // Used just to suggest a name after a mistyped option; the comparisons below decide what is
    // accepted.
    const juce::StringArray known{"--preset",  "--set",   "--state",        "--save-state",  "--bpm",  "--start-beat",
                                  "--stopped", "--block", "--tail",         "--bits",        "--plot", "--demo",
                                  "--mono",    "--quiet", "--list-presets", "--list-params", "--help", "--version"};
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a = juce::String::fromUTF8(argv[i]);
        // Takes the following argument whatever it looks like and moves the loop past it. So
        // "--tail -1" reaches the range check as -1 instead of failing as an unknown option, and
        // "--preset --quiet" looks for a preset called "--quiet".
        const auto next = [&]() -> juce::String
        {
            if (i + 1 >= argc)
                throw Problem{a + " needs a value"};
            return juce::String::fromUTF8(argv[++i]);
        };
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--preset")
            o.preset = next();
        else if (a == "--set")
            o.sets.push_back(next());
        else if (a == "--state")
            o.stateIn = next();
        else if (a == "--save-state")
            o.stateOut = next();
        else if (a == "--plot")
            o.plot = next();
        else if (a == "--bpm")
            o.bpm = number(a, next());
        else if (a == "--start-beat")
            o.startBeat = number(a, next());
        else if (a == "--stopped")
            o.playing = false;
        else if (a == "--tail")
            o.tail = number(a, next());
        else if (a == "--demo")
        {
            o.demo = true;
            o.demoSeconds = number(a, next());
        }
        else if (a == "--block" || a == "--bits")
        {
            const double v = number(a, next());
            // The size limit keeps the cast to int defined, since converting a double outside
            // int's range is not. It is not the real range: "--bits 16" passes here and is refused
            // further down, while "--block 2.5" stops here.
            if (v != std::floor(v) || std::abs(v) > 1.0e6)
                throw Problem{a + " expects a whole number"};
            (a == "--block" ? o.block : o.bits) = (int) v;
        }
        else if (a == "--mono")
            o.mono = true;
        else if (a == "--quiet")
            o.quiet = true;
        else if (a == "--list-presets")
            o.listPresets = true;
        else if (a == "--list-params")
            o.listParams = true;
        else if (a.startsWith("-") && a.length() > 1)
        {
            // A lone "-" does not get here and counts as a file name. A file whose name starts
            // with a dash has to be given with a path, such as "./-take.wav".
            const auto hints = render::closest(a, known);
            throw Problem{"unknown option " + a
                          + (hints.isEmpty() ? juce::String() : "; did you mean " + hints[0] + "?")};
        }
        else
            positional.add(a);
    }

    // These modes need no file names, so they leave before the names and ranges are checked.
    // Malformed numbers and unknown options have already stopped the run by now.
    if (o.listPresets || o.listParams || o.help || o.version)
        return o;
    const int wanted = o.demo ? 1 : 2;
    if (positional.size() > wanted)
        throw Problem{"too many file names: " + positional.joinIntoString(" ")};
    // With --demo the single name is the output; otherwise the first is the input and the second
    // the output. No names at all are accepted just with --save-state, which leaves the output
    // empty and makes run() save the state without rendering. One name where two are needed is
    // refused even then.
    if (positional.size() == wanted)
    {
        o.input = o.demo ? juce::String() : positional[0];
        o.output = positional[wanted - 1];
    }
    else if (o.stateOut.isEmpty() || !positional.isEmpty())
        throw Problem{juce::String(o.demo ? "an output file is needed" : "an input and an output file are needed")
                      + "\n" + kUsage};

    if (o.bits != 24 && o.bits != 32)
        throw Problem{"--bits is 24 or 32, not " + juce::String(o.bits)};
    if (o.block < 1 || o.block > 65536)
        throw Problem{"--block is 1 .. 65536, not " + juce::String(o.block)};
    if (o.bpm < 1.0 || o.bpm > 1000.0)
        throw Problem{"--bpm is 1 .. 1000, not " + juce::String(o.bpm)};
    if (o.tail && *o.tail > 3600.0)
        throw Problem{"--tail is at most 3600 seconds"};
    if (o.tail && *o.tail < 0.0)
        throw Problem{"--tail cannot be negative, not " + juce::String(*o.tail)};
    if (o.demo && (o.demoSeconds <= 0.0 || o.demoSeconds > 3600.0))
        throw Problem{"--demo is 0 .. 3600 seconds"};
    if (o.mono && !o.demo)
        throw Problem{"--mono goes with --demo; a file's own channel count is used"};
    if (o.plot.isNotEmpty() && !juce::File::getCurrentWorkingDirectory().getChildFile(o.plot).hasFileExtension("png"))
        throw Problem{"--plot writes a PNG file; give it a .png name"};
    return o;
}

// An absolute path comes back as it is, because getChildFile() returns such a path unchanged.
juce::File resolve(const juce::String& path) { return juce::File::getCurrentWorkingDirectory().getChildFile(path); }

// The same file under two names (also through links) counts as the same.
bool sameFile(const juce::File& a, const juce::File& b)
{
    // Comparing paths first catches two outputs with the same name that do not exist yet, for
    // which stat() fails. For existing files, device and inode numbers match through symbolic and
    // hard links. If either file is missing and the paths differ, they count as different.
    if (a == b)
        return true;
    struct stat sa
    {
    }, sb{};
    return stat(a.getFullPathName().toRawUTF8(), &sa) == 0 && stat(b.getFullPathName().toRawUTF8(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A file is written under a temporary name beside its target and takes the target's name only
// when complete, so a failed or interrupted run leaves an existing file as it was.
class SafeOutput
{
public:
    // Makes sure early on that the target can be written, before any rendering time is spent. If
    // it throws, the members already built are destroyed, and the TemporaryFile deletes whatever
    // was created under the temporary name.
    SafeOutput(const juce::File& target, const juce::String& what)
        : file(target)
        , temp(target)
    {
        if (target.isDirectory())
            throw Problem{"cannot write " + what + " " + target.getFullPathName() + ": it is a folder"};
        if (!target.getParentDirectory().isDirectory())
            throw Problem{"cannot write " + what + " " + target.getFullPathName() + ": the folder does not exist"};
        stream = std::make_unique<juce::FileOutputStream>(temp.getFile());
        if (!stream->openedOk())
            throw Problem{"cannot write " + what + " " + target.getFullPathName() + ": "
                          + stream->getStatus().getErrorMessage()};
    }

    // Public because others write through it: run() writes the state and the plot into it
    // directly, and for audio releases it to the WAV writer, which leaves it null here.
    std::unique_ptr<juce::FileOutputStream> stream;

    void commit(const juce::String& what)
    {
        // Null means the WAV writer took the stream over. That writer must then be destroyed
        // before commit(), or the header would still be unfinished when the file takes its final
        // name.
        if (stream != nullptr)
        {
            // Writes are buffered, so a full disk may show up only on the flush. The status is
            // therefore read after it, and before the stream that holds it is closed.
            stream->flush();
            const bool ok = stream->getStatus().wasOk();
            stream.reset();
            if (!ok)
                throw Problem{"could not write " + what + " " + file.getFullPathName() + " (disk full?)"};
        }
        // Until this succeeds the target keeps its old content. On failure the exception leaves
        // the temporary file to be deleted with this object.
        if (!temp.overwriteTargetFileWithTemporary())
            throw Problem{"could not write " + what + " " + file.getFullPathName()};
    }

private:
    juce::File file;
    juce::TemporaryFile temp;
};

// Full scale, 1.0, is 0 dB and 0.5 is about -6.0 dB. Zero is given -100 because its logarithm
// would be minus infinity.
float peakDb(float peak) { return peak > 0.0f ? 20.0f * std::log10(peak) : -100.0f; }

juce::String dbText(float peak)
{
    return peak > 0.0f ? juce::String(peakDb(peak), 1) + " dBFS" : juce::String("silent");
}

// Keeps one decimal below ten, where it matters: 9.94 becomes "9.9x" and 42.4 becomes "42x".
juce::String speedText(double times)
{
    return (times < 10.0 ? juce::String(times, 1) : juce::String(juce::roundToInt(times))) + "x";
}

void progress(double done, double total)
{
    constexpr int width = 30;
    // Clamped so that both bar lengths stay non-negative, as they are cast to size_t below. A
    // total of zero counts as finished. For 45 of 60 seconds f is 0.75, which gives 22 marks (22.5
    // cut off), 8 dots and 75%.
    const double f = total > 0.0 ? juce::jlimit(0.0, 1.0, done / total) : 1.0;
    const int filled = (int) (f * width);
    std::cerr << "\r[" << std::string((size_t) filled, '#') << std::string((size_t) (width - filled), '.') << "] "
              << juce::String((int) (100.0 * f)).paddedLeft(' ', 3) << "%  " << juce::String(done, 1) << " / "
              << juce::String(total, 1) << " s" << std::flush;
}

// A path (with a separator, or the preset extension) is a preset or state file; anything else a
// factory preset, then one of the user's presets.
void applyPreset(GyrelProcessor& processor, const juce::String& wanted)
{
    const auto loadFile = [&](const juce::File& file)
    {
        const auto loaded = presets::UserPresets::read(file);
        if (loaded.error.isNotEmpty())
            throw Problem{loaded.error};
        processor.bank.loadUser(loaded.preset);
    };
    if (wanted.containsAnyOf("/\\") || wanted.endsWithIgnoreCase(presets::kPresetExtension))
        return loadFile(resolve(wanted));
    const presets::UserPresets store;
    const auto users = store.list();
    juce::StringArray userLabels;
    for (const auto& u : users)
        userLabels.add(presets::userPresetLabel(u.name));
    juce::String error;
    const int index = render::findPreset(processor.bank, wanted, error, userLabels);
    if (index >= 0)
        return processor.setCurrentProgram(index);
    const int user = render::findUserPreset(users, wanted);
    if (user < 0)
        throw Problem{error};
    loadFile(users[(size_t) user].file);
}

// The order is the rule that --state is applied first, then --preset, then each --set in the order
// given, so that later ones override earlier ones. Nothing is prepared for playback yet; run()
// calls this before renderBlocks().
void applySettings(GyrelProcessor& processor, const Options& o)
{
    if (o.stateIn.isNotEmpty())
    {
        const auto file = resolve(o.stateIn);
        juce::MemoryBlock data;
        if (!file.existsAsFile())
            throw Problem{"state file " + file.getFullPathName() + " does not exist"};
        if (!file.loadFileAsData(data))
            throw Problem{"cannot read state file " + file.getFullPathName()};
        // setStateInformation() returns nothing, so a foreign file has to be recognised beforehand
        // to be reported.
        if (!processor.acceptsState(data.getData(), (int) data.getSize()))
            throw Problem{file.getFullPathName() + " is not a TALVO Gyrel state"};
        processor.setStateInformation(data.getData(), (int) data.getSize());
    }

    if (o.preset.isNotEmpty())
        applyPreset(processor, o.preset);

    juce::StringArray ids;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
            ids.add(ranged->paramID);
    for (const auto& s : o.sets)
    {
        if (!s.contains("="))
            throw Problem{"--set expects ID=VALUE, not '" + s + "'"};
        // Splits at the first equals sign, so the value may contain more of them. "p1_center=L 35"
        // gives the ID "p1_center" and the value "L 35".
        const auto id = s.upToFirstOccurrenceOf("=", false, false).trim();
        auto* p = processor.apvts.getParameter(id);
        if (p == nullptr)
        {
            const auto hints = render::closest(id, ids);
            throw Problem{"no parameter '" + id + "'"
                          + (hints.isEmpty() ? juce::String() : "; did you mean " + hints.joinIntoString(", ") + "?")
                          + " (--list-params shows them all)"};
        }
        const auto parsed = render::parseValue(*p, s.fromFirstOccurrenceOf("=", false, false));
        if (parsed.error.isNotEmpty())
            throw Problem{parsed.error};
        if (parsed.warning.isNotEmpty())
            std::cerr << "warning: " << parsed.warning << "\n";
        // The gesture brackets the change as a control in an editor would, so listeners that
        // follow gestures see a complete one.
        p->beginChangeGesture();
        params::setPlain(processor.apvts, id, parsed.value);
        p->endChangeGesture();
    }
}

// The ID must be one of the processor's parameters, since an unknown one gives a null pointer. The
// raw value is in the parameter's own units, so it can be compared with a level in decibels
// directly. Call it after applySettings() to get the levels the render will use.
bool audible(GyrelProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue(id)->load() > kLevelOffDb;
}

// The input's facts: a file's reader, or the demo groove when null.
struct Input
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::File file;
    double rate = 48000.0;
    int channels = 2;
    juce::int64 length = 0;
};

// Opens and checks the input file, or describes the demo groove; refuses what cannot be rendered.
Input readInput(const Options& o)
{
    Input in;
    in.file = o.demo ? juce::File() : resolve(o.input);
    in.channels = o.mono ? 1 : 2;
    // The demo runs at the default 48000 Hz, so "--demo 2.5" is 120000 samples. Without --demo the
    // seconds are 0, and the length is replaced once a file has been opened.
    in.length = (juce::int64) std::llround(o.demoSeconds * in.rate);
    // With no output only a state is saved, so there is no input file to open.
    if (o.output.isEmpty() || o.demo)
        return in;
    const auto& inFile = in.file;
    if (!inFile.exists())
        throw Problem{"input " + inFile.getFullPathName() + " does not exist"};
    if (inFile.isDirectory())
        throw Problem{"input " + inFile.getFullPathName() + " is a folder"};
    // Opened just for the system's own reason when the file cannot be read, such as missing
    // permission. It is closed again before openInput() opens the file for itself.
    auto stream = std::make_unique<juce::FileInputStream>(inFile);
    if (!stream->openedOk())
        throw Problem{"cannot read input " + inFile.getFullPathName() + ": " + stream->getStatus().getErrorMessage()};
    stream.reset();
    auto input = render::openInput(inFile);
    if (input.reader == nullptr)
        throw Problem{"input " + inFile.getFullPathName() + " " + input.error};
    in.reader = std::move(input.reader);
    if (input.warning.isNotEmpty())
        std::cerr << "warning: " << input.warning << "\n";
    in.rate = in.reader->sampleRate;
    in.channels = (int) in.reader->numChannels;
    in.length = in.reader->lengthInSamples;
    if (in.channels < 1 || in.channels > 2)
        throw Problem{"input " + inFile.getFullPathName() + " has " + juce::String(in.channels)
                      + " channels; mono or stereo only"};
    // Written as a negated range so that a rate that is NaN is refused too; with "below or above"
    // tests it would pass.
    if (!(in.rate >= 8000.0 && in.rate <= 768000.0))
        throw Problem{"input " + inFile.getFullPathName() + " has a sample rate of " + juce::String(in.rate)
                      + " Hz; 8000 .. 768000 Hz only"};
    if (in.length <= 0)
        throw Problem{"input " + inFile.getFullPathName() + " holds no audio"};
    return in;
}

// Every output asked for, each under its temporary name until all succeeded (null where not asked).
struct Outputs
{
    juce::File audioFile;
    std::unique_ptr<SafeOutput> audio, plot, state;
};

// Refuses outputs that would overwrite the input, the state read or each other, then opens them
// all before any work.
Outputs openOutputs(const Options& o, const Input& in)
{
    Outputs out;
    out.audioFile = o.output.isEmpty() ? juce::File() : resolve(o.output);
    // A state file may be saved over itself.
    std::vector<std::pair<juce::File, bool>> written; // file, is the saved state
    for (const auto& name : {o.output, o.plot})
        if (name.isNotEmpty())
            written.emplace_back(resolve(name), false);
    if (o.stateOut.isNotEmpty())
        written.emplace_back(resolve(o.stateOut), true);
    // Compares each output with the input, with the state that is read, and with the outputs
    // before it, so that each pair is checked once. All this comes before the first SafeOutput, so
    // a refusal here creates no temporary file.
    for (size_t i = 0; i < written.size(); ++i)
    {
        const auto& [file, isState] = written[i];
        if (in.reader != nullptr && sameFile(file, in.file))
            throw Problem{file.getFullPathName() + " is the input; choose another output name"};
        // Saving a state over the one given to --state works because the new content goes to a
        // temporary file. applySettings() still finds the old file intact, and commit() replaces
        // it at the end.
        if (!isState && o.stateIn.isNotEmpty() && sameFile(file, resolve(o.stateIn)))
            throw Problem{file.getFullPathName() + " is the state file; choose another output name"};
        for (size_t j = 0; j < i; ++j)
            if (sameFile(file, written[j].first))
                throw Problem{file.getFullPathName() + " is named for two outputs"};
    }
    if (o.output.isNotEmpty() && !out.audioFile.hasFileExtension("wav"))
        throw Problem{"the output is written as WAV; give it a .wav name, not " + out.audioFile.getFileName()};

    if (o.output.isNotEmpty())
        out.audio = std::make_unique<SafeOutput>(out.audioFile, "output");
    if (o.plot.isNotEmpty())
        out.plot = std::make_unique<SafeOutput>(resolve(o.plot), "plot");
    if (o.stateOut.isNotEmpty())
        out.state = std::make_unique<SafeOutput>(resolve(o.stateOut), "state");
    return out;
}

// What the render loop saw, for the summary.
struct Rendered
{
    juce::int64 samples = 0; // input and tail
    float inPeak = 0.0f, outPeak = 0.0f;
    juce::int64 nonFinite = 0; // input samples that were not finite numbers
    double seconds = 0.0;      // wall-clock time of the loop
};

// Runs the input and the tail through the processor block by block, as a host would, into the
// writer (finished at the end) and the plot when there is one.
Rendered renderBlocks(GyrelProcessor& processor, const Options& o, const Input& input,
                      std::unique_ptr<juce::AudioFormatWriter> writer, const juce::File& outFile, render::Plot* plot,
                      juce::int64 total)
{
    const double rate = input.rate;
    const int inChannels = input.channels;
    // The processor keeps only a pointer to this local object, which is why the play head is set
    // back to null before returning.
    Transport transport(rate, o.bpm, o.playing, o.startBeat);
    processor.setPlayHead(&transport);
    // Follows the order a host uses: rate and block size are set on the processor first, so that
    // it can already query them in prepareToPlay(). The block size is the largest that will come;
    // the last block may be shorter.
    processor.setRateAndBufferSizeDetails(rate, o.block);
    processor.setNonRealtime(true);
    processor.prepareToPlay(rate, o.block);

    DemoSignal demo(rate);
    juce::AudioBuffer<float> in(inChannels, o.block), io(2, o.block);
    juce::MidiBuffer midi;
    Rendered r;
    r.samples = total;
    // The bar rewrites its line with carriage returns, which would clutter a log, so it appears
    // only when standard error is a terminal.
    const bool showProgress = !o.quiet && isatty(STDERR_FILENO) == 1;
    const auto started = std::chrono::steady_clock::now();
    auto shown = started;

    for (juce::int64 start = 0; start < total; start += o.block)
    {
        stopIfAsked();
        const int n = (int) std::min<juce::int64>(o.block, total - start);
        // Shrinks for the last block without reallocating. A total of 1200 samples in blocks of
        // 512 gives 512, 512 and 176.
        in.setSize(inChannels, n, false, false, true);
        // Whatever the input does not fill must be silence, both the rest of the block where it
        // ends and the whole tail. The buffer would otherwise still hold the previous block.
        in.clear();
        // How much of this block the input still covers. With an input of 1000 samples and blocks
        // of 512, the block at 512 takes 488, and the one at 1024 works out as -24 and is clamped
        // to 0.
        const int fromInput = (int) juce::jlimit<juce::int64>(0, n, input.length - start);
        if (fromInput > 0)
        {
            if (input.reader != nullptr)
                input.reader->read(&in, 0, fromInput, start, true, true);
            else
                demo.fill(in, fromInput);
        }
        // Damaged files can hold NaN or infinite samples. The plug-in hears them as silence itself;
        // they are only counted here, for the warning.
        for (int ch = 0; ch < inChannels; ++ch)
            for (const auto *x = in.getReadPointer(ch), *end = x + n; x != end; ++x)
                r.nonFinite += std::isfinite(*x) ? 0 : 1;
        io.setSize(2, n, false, false, true);
        // The processor works in place, so its buffer gets a copy. The untouched input in the
        // other buffer is still needed below for the peak and the plot.
        io.copyFrom(0, 0, in, 0, 0, n);
        if (inChannels == 2)
            io.copyFrom(1, 0, in, 1, 0, n);
        else
            io.clear(1, 0, n); // a mono input leaves the second channel to the output

        // The transport moves on only after the block, so that the processor sees the song
        // position of the block's first sample.
        processor.processBlock(io, midi);
        transport.advance(n);

        if (!writer->writeFromAudioSampleBuffer(io, 0, n))
            throw Problem{"could not write " + outFile.getFullPathName() + " (disk full?)"};
        r.inPeak = juce::jmax(r.inPeak, in.getMagnitude(0, n));
        r.outPeak = juce::jmax(r.outPeak, io.getMagnitude(0, n));
        if (plot != nullptr)
        {
            // Describes the block just processed, so it has to be read before the next
            // processBlock() call.
            const auto& block = processor.lastBlock();
            plot->add(block.x[0], block.y[0], block.x[1], block.y[1], in.getArrayOfReadPointers(), inChannels,
                      io.getArrayOfReadPointers(), n, block.hits);
        }
        if (showProgress && std::chrono::steady_clock::now() - shown > std::chrono::milliseconds(100))
        {
            shown = std::chrono::steady_clock::now();
            progress((double) start / rate, (double) total / rate);
        }
    }
    processor.releaseResources();
    processor.setPlayHead(nullptr);

    writer.reset(); // finishes the header and closes the temporary file
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Blanks the bar so that the summary starts on a clean line. With a total of 3600.0 seconds
    // the bar is 56 characters wide, so 60 spaces cover it.
    if (showProgress)
        std::cerr << "\r" << std::string(60, ' ') << "\r" << std::flush;
    return r;
}

// The warnings about the render, and unless quiet one line that sums it up.
void summarise(const Options& o, const Input& in, const juce::File& outFile, const Rendered& r)
{
    // Warnings go to standard error and appear even with --quiet, which silences just the summary
    // on standard output.
    if (r.nonFinite > 0)
        std::cerr << "warning: the input holds " << r.nonFinite
                  << " samples that are not finite numbers; they were rendered as silence\n";
    // 24-bit integers cannot hold values beyond full scale, while 32-bit float keeps them. A peak
    // of 1.12 is reported as +1.0 dBFS.
    if (o.bits == 24 && r.outPeak > 1.0f)
        std::cerr << "warning: the output peaks at +" << juce::String(peakDb(r.outPeak), 1)
                  << " dBFS and clips in 24-bit; lower the output level or use --bits 32\n";
    if (!o.quiet)
    {
        const double audio = (double) r.samples / in.rate;
        std::cout << outFile.getFileName() << ": " << juce::String(audio, 2) << " s at " << juce::String(in.rate, 0)
                  << " Hz, " << (in.channels == 1 ? "mono" : "stereo") << " in, stereo out; peak in "
                  << dbText(r.inPeak) << ", out " << dbText(r.outPeak) << "; "
                  << speedText(audio / juce::jmax(r.seconds, 1e-9)) << " real time\n";
    }
}

int run(const Options& o)
{
    if (o.help)
    {
        std::cout << kUsage;
        return 0;
    }
    if (o.version)
    {
        std::cout << "gyrel-render " JucePlugin_VersionString " (TALVO Gyrel " JucePlugin_VersionString ")\n";
        return 0;
    }
    GyrelProcessor processor;
    if (o.listPresets)
    {
        for (int i = 0; i < processor.getNumPrograms(); ++i)
            std::cout << juce::String(i).paddedLeft(' ', 2) << "  " << processor.getProgramName(i) << "\n";
        const presets::UserPresets store;
        for (const auto& u : store.list())
            std::cout << "    " << presets::userPresetLabel(u.name)
                      << (u.problem.isEmpty() ? juce::String() : "  (skipped: " + u.problem + ")") << "\n";
    }
    if (o.listParams)
    {
        applySettings(processor, o);
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p))
                std::cout << render::describe(*ranged) << "\n";
    }
    if (o.listPresets || o.listParams)
        return 0;

    // Everything that can be refused is checked before any work or any write.
    const auto input = readInput(o);
    auto out = openOutputs(o, input);

    applySettings(processor, o);
    if (out.state != nullptr)
    {
        juce::MemoryBlock state;
        processor.getStateInformation(state);
        out.state->stream->write(state.getData(), state.getSize());
    }
    if (out.audio == nullptr)
    {
        stopIfAsked();
        out.state->commit("state");
        return 0;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(out.audio->stream.get(), input.rate, 2, o.bits, {}, 0));
    if (writer == nullptr)
        throw Problem{"cannot write a " + juce::String(o.bits) + "-bit WAV at " + juce::String(input.rate) + " Hz"};
    out.audio->stream.release(); // the writer owns it now

    if (input.channels == 1 && !processor.setChannelLayoutOfBus(true, 0, juce::AudioChannelSet::mono()))
        throw Problem{"the plug-in refused a mono input", 1};
    const double tail = o.tail.value_or(processor.getTailLengthSeconds());
    const juce::int64 total = input.length + (juce::int64) std::llround(tail * input.rate);

    render::Plot plot(input.rate, total, input.length, audible(processor, "level_p1"), audible(processor, "level_p2"));
    const auto rendered = renderBlocks(processor, o, input, std::move(writer), out.audioFile,
                                       out.plot != nullptr ? &plot : nullptr, total);

    if (out.plot != nullptr)
    {
        const auto preset = processor.bank.current();
        const auto title =
            (o.demo ? juce::String("Demo groove") : input.file.getFileName()) + "  ->  " + out.audioFile.getFileName();
        const auto user = processor.bank.currentUser();
        juce::String subtitle = preset >= 0         ? "Preset " + processor.getProgramName(preset)
                                : user.isNotEmpty() ? "Preset " + presets::userPresetLabel(user)
                                                    : juce::String("No preset");
        for (const auto& s : o.sets)
            subtitle << ", " << s;
        subtitle << "; " << juce::String(o.bpm, 1) << " bpm, " << (o.playing ? "playing" : "stopped");
        juce::PNGImageFormat png;
        if (!png.writeImageToStream(plot.draw(title, subtitle), *out.plot->stream))
            throw Problem{"could not write the plot " + resolve(o.plot).getFullPathName()};
    }
    stopIfAsked();
    out.audio->commit("output");
    if (out.plot != nullptr)
        out.plot->commit("plot");
    if (out.state != nullptr)
        out.state->commit("state");

    summarise(o, input, out.audioFile, rendered);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Must outlive every JUCE object that relies on the message manager, including the processor
    // inside run(), so it is created first and destroyed last.
    juce::ScopedJuceInitialiser_GUI juce;
    // Closing the terminal (HUP) and Ctrl-\ (QUIT) end a run as Ctrl-C and kill do.
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(s, [](int received) { stopSignal.store(received); });
    // By the time a Problem is caught, run() has been unwound and its temporary files are gone;
    // just the message and the exit status are left to deal with.
    try
    {
        return run(parse(argc, argv));
    }
    catch (const Problem& p)
    {
        std::cerr << "gyrel-render: " << p.message << "\n";
        return p.status;
    }
}
