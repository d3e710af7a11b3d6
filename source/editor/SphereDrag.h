#pragma once

#include "editor/SphereSource.h"

#include <juce_graphics/juce_graphics.h>

namespace sphere
{
// Places a panner from the mouse, in plane units (see toPlane): one change gesture on its
// "center" and "front_back" from press to release, kept on the panner it began on whatever the
// editor shows meanwhile. A plain drag puts the panner under the mouse; a fine one moves it by
// an eighth of the mouse's movement. Switching between the two mid-drag carries on from where the
// panner is, so it never jumps.
class Drag
{
public:
    explicit Drag(const Source& source);
    ~Drag(); // a drag still open ends its gestures

    static constexpr float kFine = 0.125f;

    // `current` is where the panner is now: a fine press leaves it there.
    void begin(int panner, juce::Point<float> mouse, juce::Point<float> current, bool fine);
    void move(juce::Point<float> mouse, bool fine);
    void end();
    [[nodiscard]] bool active() const { return open; }
    [[nodiscard]] int target() const { return panner; } // the panner an open drag places

    // Puts a panner back to the default "center" and "front_back", as one gesture of its own.
    void reset(int panner) const;

private:
    void write(juce::Point<float> value);

    const Source& source;
    bool open = false;
    int panner = 0;
    bool fine = false;
    // The panner is at anchorValue + (mouse - anchorMouse) x speed, each limited to -1 .. +1.
    juce::Point<float> anchorMouse, anchorValue, lastMouse, lastValue;

    JUCE_DECLARE_NON_COPYABLE(Drag)
};
} // namespace sphere
