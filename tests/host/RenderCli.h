#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <map>

// Runs the gyrel-render program built in this tree, and reads and writes the files it uses.
namespace cli
{
struct Result
{
    int status = -1;
    juce::String output; // standard output and error together
};

Result run(const juce::StringArray& args);

// A run the test stops from outside, its output discarded.
class Background
{
public:
    explicit Background(const juce::StringArray& args);
    ~Background(); // ends it if it still runs
    bool started() const { return pid > 0; }
    // Sends `signal`, waits for the end and returns the exit status, or 128 + the signal that killed it.
    int stop(int signal);

private:
    int pid = -1;
};

// A float WAV, so that samples travel to and from the renderer unchanged; a 24-bit AIFF when
// the name ends in .aif or .aiff.
void writeWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double rate);

// An empty buffer when the file cannot be read.
juce::AudioBuffer<float> readWav(const juce::File& file, double* rate = nullptr, int* bits = nullptr);

// The largest difference between two stereo renders; huge when their lengths differ.
float worstDifference(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

// Every file in the folder with its bytes, to show that a run changed nothing.
std::map<juce::String, juce::MemoryBlock> contents(const juce::File& dir);

// The renderer's demo groove, as a buffer.
juce::AudioBuffer<float> demo(int channels, int samples, double rate);

// A fresh folder for one test's files, removed with everything in it afterwards.
struct Folder
{
    Folder();
    ~Folder();
    juce::File operator[](const char* name) const { return dir.getChildFile(name); }
    juce::File dir;
};
} // namespace cli
