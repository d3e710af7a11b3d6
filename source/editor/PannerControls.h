#pragma once

#include "ui/Knob.h"
#include "ui/Segmented.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// The controls that edit one panner. The component is the motion area and lays out its motion
// controls; the trigger controls it owns sit in the trigger section, which places them. It also
// decides what is visible, enabled and dimmed for the panner's mode, trigger and link.
class PannerControls : public juce::Component
{
public:
    PannerControls(juce::AudioProcessorValueTreeState& parameters, int index, juce::Colour colour);
    ~PannerControls() override;

    // The 17 controls, motion area first, then the trigger row.
    [[nodiscard]] std::vector<juce::Component*> all();

    // The trigger row: selector, sensitivity, listen-above.
    [[nodiscard]] std::array<juce::Component*, 3> triggerControls();

    void resized() override;

    // Follows mode, trigger and link; does nothing while this set is hidden.
    void update(bool linked);

    // The next update applies everything even if mode, trigger and link are as before: for when
    // the controls' visibility was set from outside.
    void reapply();

    const int index;

    ui::Segmented mode;
    ui::Segmented path;
    ui::Segmented shape;
    ui::Segmented trigger;
    juce::ToggleButton reverse{"REVERSE"};
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> reverseAttachment;
    ui::Knob rate;
    ui::Knob div;
    ui::Knob offset;
    ui::Knob width;
    ui::Knob depth;
    ui::Knob center;
    ui::Knob frontBack;
    ui::Knob distance;
    ui::Knob predelay;
    ui::Knob modDelay;
    ui::Knob sens;
    ui::Knob trigHp;

private:
    // What the last update applied.
    struct Inputs
    {
        int mode = 0, trigger = 0;
        bool linked = false;

        [[nodiscard]] bool operator==(const Inputs& o) const noexcept
        {
            return mode == o.mode && trigger == o.trigger && linked == o.linked;
        }
    };
    std::optional<Inputs> applied;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PannerControls)
};
