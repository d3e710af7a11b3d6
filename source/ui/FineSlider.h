#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ui
{
// A slider with fine control: Shift slows a drag or the wheel to a tenth, and pressing or
// releasing Shift mid-drag carries on from where the value is. A burst of wheel steps is one
// change gesture, so a host keeps one undo step for it.
class FineSlider : public juce::Slider, private juce::Timer
{
public:
    static constexpr double kFineFactor = 0.1;
    // A wheel burst ends this long after its last step (or at a click or another gesture).
    static constexpr int kWheelBurstMs = 400;

    FineSlider();
    ~FineSlider() override;

    void mouseDown(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    [[nodiscard]] bool isWheelGestureOpen() const noexcept { return wheelGesture != nullptr; }
    // Ends an open wheel burst; whoever owns the slider's attachment calls this before it goes.
    void endWheelGesture();
    // The burst's quiet time is over.
    void timerCallback() override;

protected:
    void startedDragging() override;

private:
    // The slider drags from where it believes the mouse is: the real moves, each scaled by the
    // factor that held while it was made.
    juce::Point<float> lastMouse, draggedTo;
    juce::Time lastWheelTime;
    std::unique_ptr<juce::Slider::ScopedDragNotification> wheelGesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FineSlider)
};
} // namespace ui
