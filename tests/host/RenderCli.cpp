/*
 * Starts the renderer as a separate process and moves audio between buffers and files for the
 * tests around it. A run either blocks until the program ends and hands back its status and text,
 * or stays in the background until a signal ends it. The audio helpers write a buffer, read a file
 * back and compare two buffers, so a test can judge a render by its samples. A folder that lives
 * as long as its object holds the files, and a snapshot of its contents shows what a run changed.
 */
#include "host/RenderCli.h"

#include "render/DemoSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace cli
{
// If the program cannot be started, the result keeps its default status of -1 and empty output.
Result run(const juce::StringArray& args)
{
    juce::StringArray all{GYREL_RENDER_PATH};
    all.addArray(args);
    juce::ChildProcess process;
    if (!process.start(all))
        return {};
    Result r;
    // Reads until the program closes its output, so a long text cannot fill the pipe and stall it.
    r.output = process.readAllProcessOutput();
    // The output closes a moment before the process is gone; asking for the status earlier reads 0.
    process.waitForProcessToFinish(60000);
    r.status = (int) process.getExitCode();
    return r;
}

Background::Background(const juce::StringArray& args)
{
    juce::StringArray all{GYREL_RENDER_PATH};
    all.addArray(args);
    // `text` owns the characters and `argv` only points into them. The pointers are taken in a
    // second loop because a growing vector may move its strings.
    std::vector<std::string> text;
    for (const auto& a : all)
        text.push_back(a.toStdString());
    std::vector<char*> argv;
    for (auto& t : text)
        argv.push_back(t.data());
    // posix_spawn finds the end of the list by this null.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // `pid` changes only on success, so started() stays false after a failed spawn.
    pid_t child = -1;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        pid = child;
    posix_spawn_file_actions_destroy(&actions);
}

Background::~Background()
{
    if (pid > 0)
        stop(SIGKILL);
}

int Background::stop(int signal)
{
    if (pid <= 0)
        return -1;
    kill(pid, signal);
    int status = 0;
    // A signal to the test itself can interrupt the wait, which then has to be repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    // The system may reuse a reaped id, so forgetting it keeps the destructor from signalling
    // another process.
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void writeWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    // FileOutputStream appends to an existing file, so the old one goes first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    const bool isAiff = file.hasFileExtension("aif;aiff");
    juce::AudioFormat& format = isAiff ? (juce::AudioFormat&) aiff : wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), rate, (unsigned) audio.getNumChannels(), isAiff ? 24 : 32, {}, 0));
    if (writer == nullptr)
        return;
    // The writer now owns the stream; had its creation failed, `stream` would still have to delete
    // it.
    stream.release();
    writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> readWav(const juce::File& file, double* rate, int* bits)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> b((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read(&b, 0, b.getNumSamples(), 0, true, true);
    if (rate != nullptr)
        *rate = reader->sampleRate;
    if (bits != nullptr)
        *bits = (int) reader->bitsPerSample;
    return b;
}

float worstDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // A length mismatch starts at the limit that skips the loops, so no sample is read past the
    // shorter buffer.
    float worst = a.getNumSamples() == b.getNumSamples() ? 0.0f : 1.0e9f;
    for (int ch = 0; ch < 2 && worst < 1.0e9f; ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max(worst, std::abs(a.getSample(ch, i) - b.getSample(ch, i)));
    return worst;
}

std::map<juce::String, juce::MemoryBlock> contents(const juce::File& dir)
{
    // Folders are listed too, with empty data, and so is a file that cannot be read.
    std::map<juce::String, juce::MemoryBlock> all;
    for (const auto& f : dir.findChildFiles(juce::File::findFilesAndDirectories, true))
    {
        juce::MemoryBlock data;
        f.loadFileAsData(data);
        all[f.getRelativePathFrom(dir)] = data;
    }
    return all;
}

juce::AudioBuffer<float> demo(int channels, int samples, double rate)
{
    juce::AudioBuffer<float> b(channels, samples);
    DemoSignal(rate).fill(b, samples);
    return b;
}

Folder::Folder()
    : dir(juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("gyrel-render-test", ""))
{
    dir.createDirectory();
}

Folder::~Folder() { dir.deleteRecursively(); }
} // namespace cli
