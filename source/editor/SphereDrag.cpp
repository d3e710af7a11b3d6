#include "editor/SphereDrag.h"
#include "editor/SphereProjection.h"

#include <cmath>

namespace sphere
{
namespace
{
// Plane units -1 .. +1 are the parameters' -100 .. +100.
constexpr float kPercent = 100.0f;

bool finite(juce::Point<float> q) { return std::isfinite(q.x) && std::isfinite(q.y); }
} // namespace

Drag::Drag(const Source& from)
    : source(from)
{
}

Drag::~Drag()
{
    if (open)
        end();
}

void Drag::begin(int which, juce::Point<float> mouse, juce::Point<float> current, bool fineMove)
{
    if (open)
        return;
    open = true;
    panner = which == 1 ? 1 : 0;
    fine = fineMove;
    const auto target = source.placement(panner);
    target.center.beginChangeGesture();
    target.frontBack.beginChangeGesture();

    anchorMouse = lastMouse = mouse;
    // A plain press goes where the mouse is (also past the rim, limited only when written).
    anchorValue = fine || !finite(mouse) ? current : mouse;
    lastValue = limitToSquare(anchorValue);
    if (!fine)
        write(anchorValue);
}

void Drag::move(juce::Point<float> mouse, bool fineMove)
{
    if (!open || !finite(mouse))
        return;
    if (fineMove != fine)
    {
        // Carry on from where the panner is, at the new speed.
        anchorMouse = lastMouse;
        anchorValue = lastValue;
        fine = fineMove;
    }
    // From an anchor value of 0.4, a mouse move of 0.8 gives 0.5 in a fine drag, written as 50; a
    // plain drag gives 1.2, limited to 1 and written as 100.
    write(anchorValue + (mouse - anchorMouse) * (fine ? kFine : 1.0f));
    lastMouse = mouse;
}

void Drag::end()
{
    if (!open)
        return;
    // Cleared first, so a second end, or the destructor after it, closes nothing twice.
    open = false;
    const auto target = source.placement(panner);
    target.center.endChangeGesture();
    target.frontBack.endChangeGesture();
}

void Drag::write(juce::Point<float> value)
{
    if (!finite(value))
        return;
    lastValue = limitToSquare(value);
    const auto target = source.placement(panner);
    target.center.setValueNotifyingHost(target.center.convertTo0to1(kPercent * lastValue.x));
    target.frontBack.setValueNotifyingHost(target.frontBack.convertTo0to1(kPercent * lastValue.y));
}

void Drag::reset(int which) const
{
    // Both inside one gesture, as a drag writes them.
    const auto target = source.placement(which);
    target.center.beginChangeGesture();
    target.frontBack.beginChangeGesture();
    target.center.setValueNotifyingHost(target.center.getDefaultValue());
    target.frontBack.setValueNotifyingHost(target.frontBack.getDefaultValue());
    target.center.endChangeGesture();
    target.frontBack.endChangeGesture();
}
} // namespace sphere
