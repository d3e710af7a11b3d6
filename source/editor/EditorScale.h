#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The window's size: the editor keeps its 1472 x 730 layout and is shown at host scale x user
// scale through one transform. The user picks a step from a menu (right-click on the faceplate,
// or the small size button in the header) or with Ctrl + / Ctrl - (Ctrl 0 for 100 %); the step
// is kept in the session and as the default for new windows.
class EditorScale : private juce::MouseListener, private juce::KeyListener
{
public:
    // `session` is the processor's saved step; 0 there means none yet, and the user's default is taken.
    EditorScale(juce::AudioProcessorEditor& editor, std::atomic<int>& session);
    ~EditorScale() override;

    // The host's display scale (VST3 content scale, LV2 scale factor); not finite or not positive is 1.
    void setHostScale(float scale);

    // Shows the window at `percent` (a windowscale step; anything else is ignored), keeps it in
    // the session and as the default for new windows.
    void choose(int percent);

    // Follows a state the host restores while the window is open; the editor calls it on its tick.
    void followSession();

    [[nodiscard]] int percent() const noexcept { return user; }
    [[nodiscard]] float hostScale() const noexcept { return host; }

    // The list the menu shows: one ticked item per step, its ID the percent.
    [[nodiscard]] juce::PopupMenu buildMenu() const;
    // Opens the menu under `area` (screen pixels); its choice lands in `choose`.
    void showMenu(juce::Rectangle<int> area);

    // The size button in the header: the current size as engraved text, with a frame on hover.
    struct SizeButton : juce::Button
    {
        SizeButton();
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;
    };
    SizeButton button; // opens the menu

private:
    void apply();
    void mouseDown(const juce::MouseEvent&) override;
    bool keyPressed(const juce::KeyPress&, juce::Component*) override;

    juce::AudioProcessorEditor& editor;
    std::atomic<int>& session;
    float host = 1.0f;
    int user = 100;
    float applied = 0.0f; // the factor last given to the editor

    JUCE_DECLARE_NON_COPYABLE(EditorScale)
};
