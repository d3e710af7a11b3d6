#include "ui/FineSlider.h"

#include <cmath>

namespace ui
{
namespace
{
double factor(const juce::ModifierKeys& mods) { return mods.isShiftDown() ? FineSlider::kFineFactor : 1.0; }

// The share of the travel one unit of wheel moves, as the framework's own sliders move.
constexpr double kWheelTravel = 0.15;
} // namespace

FineSlider::FineSlider() = default;

FineSlider::~FineSlider() { endWheelGesture(); }

void FineSlider::mouseDown(const juce::MouseEvent& e)
{
    endWheelGesture();
    lastMouse = draggedTo = e.position;
    juce::Slider::mouseDown(e);
}

void FineSlider::mouseDrag(const juce::MouseEvent& e)
{
    draggedTo += (e.position - lastMouse) * (float) factor(e.mods);
    lastMouse = e.position;
    juce::Slider::mouseDrag(e.withNewPosition(draggedTo));
}

void FineSlider::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!isEnabled() || !isScrollWheelEnabled())
    {
        juce::Component::mouseWheelMove(e, wheel);
        return;
    }
    // Some systems send a wheel event twice; the step below is at least one interval, so a
    // repeat would count.
    if (e.eventTime == lastWheelTime || e.mods.isAnyMouseButtonDown() || getMaximum() <= getMinimum())
        return;
    lastWheelTime = e.eventTime;

    const double amount = (std::abs(wheel.deltaX) > std::abs(wheel.deltaY) ? -wheel.deltaX : wheel.deltaY)
                          * (wheel.isReversed ? -1.0 : 1.0) * factor(e.mods);
    const double value = getValue();
    const double to = juce::jlimit(0.0, 1.0, valueToProportionOfLength(value) + kWheelTravel * amount);
    const double delta = proportionOfLengthToValue(to) - value;
    if (delta == 0.0)
        return;

    hideTextBox(false);
    if (wheelGesture == nullptr)
        wheelGesture = std::make_unique<juce::Slider::ScopedDragNotification>(*this);
    const double step = juce::jmax(getInterval(), std::abs(delta)) * (delta < 0.0 ? -1.0 : 1.0);
    setValue(snapValue(value + step, notDragging), juce::sendNotificationSync);
    startTimer(kWheelBurstMs);
}

void FineSlider::endWheelGesture()
{
    stopTimer();
    wheelGesture.reset();
}

void FineSlider::startedDragging()
{
    // Another gesture (a typed value) closes the burst first, so gestures never overlap.
    endWheelGesture();
}

void FineSlider::timerCallback() { endWheelGesture(); }
} // namespace ui
