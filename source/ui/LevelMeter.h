#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// A horizontal LED-segment meter from -60 to +6 dB with a label. The owner sets the level (dB)
// with setLevel; the meter keeps no history.
class LevelMeter : public juce::Component
{
public:
    explicit LevelMeter(const juce::String& labelText);
    ~LevelMeter() override;

    void paint(juce::Graphics&) override;

    // Sets `level`, and repaints only when that lights or darkens a segment.
    void setLevel(float db);

    // How many segments `level` lights at the current width.
    [[nodiscard]] int litSegments() const;

    // Segments for a given width, and the level in dB each one stands for.
    [[nodiscard]] static int segmentCount(int width);
    [[nodiscard]] static float segmentDb(int index, int count);
    [[nodiscard]] static juce::Colour segmentColour(float db);

    juce::String label;
    float level = -60.0f;

private:
    [[nodiscard]] bool isLit(int index, int count) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LevelMeter)
};
} // namespace ui
