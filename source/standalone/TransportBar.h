#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace standalone
{
// The Standalone app's strip above the plug-in's editor: open a file, play/stop, loop, tempo, the
// file's name (or why it cannot play), the input the plug-in hears, and the audio settings. It
// shows state and reports the user's actions; the app does the work.
class TransportBar final : public juce::Component, private juce::Value::Listener
{
public:
    static constexpr int kHeight = 40;

    // muteInput: the app's "input muted" switch, which only matters while the live input is chosen.
    explicit TransportBar(juce::Value& muteInput);
    ~TransportBar() override;

    std::function<void()> onOpen, onSettings;
    std::function<void(bool)> onPlay, onLoop, onLiveInput;
    std::function<void(double)> onBpm;

    // Show the state without reporting it back.
    void setPlaying(bool playing);
    void setLooping(bool looping);
    void setBpm(double bpm);
    void setLiveInput(bool live);
    void showFile(const juce::String& name); // "" when none
    void showProblem(const juce::String& message);

    [[nodiscard]] double getBpm() const noexcept { return bpm; }
    [[nodiscard]] juce::String shownText() const { return fileLabel.getText(); }
    [[nodiscard]] bool isShowingProblem() const noexcept { return problem; }
    [[nodiscard]] bool isMuteWarningVisible() const { return muteWarning.isVisible(); }
    juce::Label& tempoBox() noexcept { return tempo; } // for tests: the editable box

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void valueChanged(juce::Value&) override;
    void updateMuteWarning();

    juce::Value muted;
    double bpm;
    bool problem = false;
    juce::TextButton open{"Open..."}, play{"Play"}, loop{"Loop"}, settings{"Audio Settings..."}, unmute{"Unmute Input"};
    juce::Label fileLabel, tempoCaption{{}, "Tempo"}, tempo, bpmCaption{{}, "BPM"}, inputCaption{{}, "Input"},
        muteWarning{{}, "Audio input is muted to avoid feedback loop"};
    juce::ComboBox input;
};
} // namespace standalone
