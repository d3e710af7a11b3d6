#pragma once

#include "editor/EditorScale.h"
#include "editor/PannerControls.h"
#include "editor/PannerTabs.h"
#include "editor/PresetBar.h"
#include "editor/SphereView.h"
#include "ui/Knob.h"
#include "ui/LevelMeter.h"
#include "ui/Segmented.h"
#include "ui/TandemLook.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class GyrelProcessor;

// The plug-in window: a fixed-size rack faceplate. Owns every control, shows one panner's set at
// a time and polls the processor's published values on a 33 ms timer.
class GyrelEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit GyrelEditor(GyrelProcessor& processor);
    ~GyrelEditor() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void setScaleFactor(float hostScale) override;

    // Shows panner `index` (0 or 1): its tab, its controls and its faceplate titles.
    void select(int index);

    // What the faceplate shows for the current tab and link state.
    [[nodiscard]] bool showsLinkedPanner() const;
    [[nodiscard]] juce::String triggerSubtitle() const;

    GyrelProcessor& processor;
    ui::TandemLook look;
    juce::TooltipWindow tooltipWindow{this, 600};
    juce::ToggleButton compareButton{"COMPARE"};
    juce::ToggleButton gainMatchButton{"GAIN MATCH"};
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> compareAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> gainMatchAttachment;
    std::unique_ptr<presets::PresetBar> presetBar;
    PannerTabs tabs;
    std::array<std::unique_ptr<PannerControls>, 2> controls;
    SphereView sphere;
    ui::Segmented dynPlace;
    ui::Knob drive;
    ui::Knob character;
    ui::Knob dynHp;
    ui::Knob dynLp;
    ui::Knob input;
    ui::Knob levelP1;
    ui::Knob levelP2;
    ui::Knob levelDirect;
    ui::Knob mix;
    ui::Knob output;
    ui::LevelMeter inMeter{"IN"};
    ui::LevelMeter outMeter{"OUT"};
    juce::Rectangle<int> sectionPanner, sectionTrigger, sectionSpace, sectionDynamics, sectionMixer;

    // The link state the faceplate was last repainted for; the tick repaints when "link" moves on.
    bool faceplateLinked = false;

    // The window's size: host scale x the user's step.
    std::unique_ptr<EditorScale> scale;

private:
    // What the cached faceplate was drawn for.
    struct FaceplateKey
    {
        int width = 0, height = 0;
        float scale = 0.0f;
        int shown = -1;
        bool linked = false;

        [[nodiscard]] bool operator==(const FaceplateKey& o) const noexcept
        {
            return width == o.width && height == o.height && scale == o.scale && shown == o.shown && linked == o.linked;
        }
    };

    // Everything under the controls that only a resize, the display scale, the shown tab or the
    // link changes; drawn once into `faceplate` at the display's pixel density.
    void paintFaceplate(juce::Graphics& g, int shown, bool linked) const;

    juce::Image faceplate;
    FaceplateKey faceplateKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GyrelEditor)
};
