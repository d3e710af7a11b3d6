#pragma once

#include "engine/Engine.h"
#include "engine/Params.h"
#include "presets/Bank.h"
#include "processor/ParameterValues.h"
#include "processor/Parameters.h"
#include "processor/ProgramHandover.h"
#include "processor/Published.h"
#include "processor/WindowScale.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The values it publishes are its base, so a view can be handed them without the processor.
class GyrelProcessor : public juce::AudioProcessor, public Published
{
public:
    GyrelProcessor();
    ~GyrelProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    // For hosts that bypass by calling this: the same as processBlock with `bypass` on.
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    // True when setStateInformation would take these bytes (false: it would ignore them).
    [[nodiscard]] bool acceptsState(const void* data, int sizeInBytes) const;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    // Every parameter the engine needs for one block, in engine units.
    [[nodiscard]] ob::Params currentParams(double bpm) const;

    // What the engine handed back for the last block (both panners' positions sample by sample),
    // for tools that run the processor themselves. Audio thread only; valid until the next block.
    [[nodiscard]] const ob::BlockResult& lastBlock() const noexcept { return engineBlock; }

    juce::AudioProcessorValueTreeState apvts;
    presets::Bank bank;

    // The host's bypass switch. Not one of the processor's parameters: the wrappers add it as the
    // host's own (VST3 kIsBypass, LV2 "enabled" port), so presets, the editor and the LV2 control
    // list never see it. Saved with the state as one more PARAM child; a state without it is not
    // bypassed.
    juce::AudioParameterBool bypass{juce::ParameterID{"bypass", 1}, "Bypass", false};

    int selectedPanner = 0; // the editor's shown panner; survives closing the editor, not saved

    // The window's size in percent (a windowscale step), saved with the state but no parameter.
    // 0 until a state is restored or an editor opens, which then takes the user's default.
    std::atomic<int> windowScale{0};

private:
    // Raw parameter values, resolved once from the table: the parameter set never changes.
    ParameterValues raw{apvts};

    double sampleRate = 48000.0;
    ob::Engine engine;
    ob::BlockResult engineBlock;

    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> wetBuffer;
    juce::SmoothedValue<float> outputGain{0.0f};
    juce::SmoothedValue<float> compareMix{0.0f};
    juce::SmoothedValue<float> wetMix{0.0f};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> matchGain{1.0f};
    double dryPower = 0.0;
    double wetPower = 0.0;
    double powerCoef = 0.0;
    juce::SmoothedValue<float> bypassMix{0.0f}; // 0 = processed, 1 = bypassed (the dry signal)

    // Formats whose hosts select programs through the program interface hand them over to the
    // message thread; elsewhere (LV2 selects one only by restoring a preset) it is null and a
    // program loads at once. Declared after what it reads and the bank it loads into, so it stops first.
    std::vector<std::atomic<float>> valuesAtSelection; // each parameter's value when the host selected it
    std::unique_ptr<ProgramHandover> programHandover;

    // The steps of processBlock, in its order.
    struct HostTime
    {
        double bpm = 120.0;
        ob::Transport song;
    };
    // For a block that comes without any position (LV2 hosts may send one only when it changes):
    // the last block's tempo and lock, its position moved on by its length.
    HostTime carriedTime;
    void process(juce::AudioBuffer<float>& buffer, bool bypassed);
    void growForLongBlock(int n);
    [[nodiscard]] double copyDry(const juce::AudioBuffer<float>& buffer, int numIn, int n);
    [[nodiscard]] HostTime readHostTime(int n);
    void publishEngineState(int n);
    // Mix, gain match, compare and output gain on wet; returns the output peak when the last
    // pass measured it, or a negative value when the caller must measure the host's buffer.
    [[nodiscard]] float finalStage(const float* const* dry, float* const* wet, int n, bool direct, float mix,
                                   double sumDry);
    void updateGainMatch(double sumDry, double sumWet, int n, bool gainMatchOn);
    // The compare crossfade's and the output gain's targets, from the parameters.
    [[nodiscard]] float compareTarget() const noexcept;
    [[nodiscard]] float outputTarget() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GyrelProcessor)
};
