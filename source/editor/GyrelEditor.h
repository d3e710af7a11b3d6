#pragma once

#include "editor/DynamicsSection.h"
#include "editor/EditorScale.h"
#include "editor/HeaderSection.h"
#include "editor/MixerSection.h"
#include "editor/PannerSection.h"
#include "editor/SpaceSection.h"
#include "editor/TriggerSection.h"
#include "ui/TandemLook.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class GyrelProcessor;

// The plug-in window: a fixed-size rack faceplate composed of its sections. Shows one panner's
// controls at a time and polls the processor's published values about every 33 ms: on the
// display's refresh once the window is on screen, on a timer until then.
class GyrelEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit GyrelEditor(GyrelProcessor& processor);
    ~GyrelEditor() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void mouseEnter(const juce::MouseEvent&) override;
    void setScaleFactor(float hostScale) override;

    // Shows panner `index` (0 or 1): its tab, its controls and its faceplate titles.
    void select(int index);

    // What the faceplate shows for the current tab and link state.
    [[nodiscard]] bool showsLinkedPanner() const;
    [[nodiscard]] juce::String triggerSubtitle() const;

    // Every section, top to bottom and left to right.
    [[nodiscard]] std::array<Section*, 6> sections() noexcept;

    GyrelProcessor& processor;
    ui::TandemLook look;
    // Exists only while the mouse is over the window: JUCE's tooltip window asks where the mouse
    // is about eighteen times a second for as long as it exists.
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    HeaderSection header;
    PannerSection panner;
    TriggerSection trigger;
    SpaceSection space;
    DynamicsSection dynamics;
    MixerSection mixer;

    // The link state the faceplate was last repainted for; the tick repaints when "link" moves on.
    bool faceplateLinked = false;

    // The window's size: host scale x the user's step.
    std::unique_ptr<EditorScale> scale;

private:
    // Ticks on a display refresh at least this long after the last tick (every second refresh
    // at 60 Hz, every third at 100 Hz).
    static constexpr double kTickMs = 28.0;
    void onRefresh();
    double lastTickMs = 0.0;

    // What the cached faceplate was drawn for.
    struct FaceplateKey
    {
        int width = 0, height = 0;
        float scale = 0.0f;
        ShownPanner shown{-1, false};

        [[nodiscard]] bool operator==(const FaceplateKey& o) const noexcept
        {
            return width == o.width && height == o.height && scale == o.scale && shown == o.shown;
        }
    };

    [[nodiscard]] bool linkOn() const;
    [[nodiscard]] ShownPanner shownPanner() const;

    // Everything under the controls that only a resize, the display scale, the shown tab or the
    // link changes; drawn once into `faceplate` at the display's pixel density.
    void paintFaceplate(juce::Graphics& g, juce::Image& layer, const ShownPanner& shown);

    juce::Image faceplate;
    FaceplateKey faceplateKey;

    // JUCE wakes the message thread on every refresh to paint; a tick there costs no wake-up of
    // its own. Declared last, so it goes first.
    juce::VBlankAttachment refresh{this, [this] { onRefresh(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GyrelEditor)
};
