#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// A horizontal LED-segment meter from -60 to +6 dB with a label. The owner writes `level` (dB)
// and repaints; the meter keeps no history.
class LevelMeter : public juce::Component
{
public:
    explicit LevelMeter (const juce::String& labelText);
    ~LevelMeter() override;

    void paint (juce::Graphics&) override;

    // Segments for a given width, and the level in dB each one stands for.
    [[nodiscard]] static int segmentCount (int width);
    [[nodiscard]] static float segmentDb (int index, int count);
    [[nodiscard]] static juce::Colour segmentColour (float db);

    juce::String label;
    float level = -60.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeter)
};
} // namespace ui
