#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Which panner the window shows, and whether it mirrors Panner 1: all the faceplate's engraving
// depends on besides its size.
struct ShownPanner
{
    int index = 0;
    bool linked = false;

    [[nodiscard]] bool operator==(const ShownPanner& o) const noexcept
    {
        return index == o.index && linked == o.linked;
    }
};

// A framed, titled part of the faceplate that lays out its own children. Its frame and title are
// drawn by paintFace into the editor's cached faceplate rather than by paint, so a repainting
// knob does not draw the engraving under it again.
class Section : public juce::Component
{
public:
    // `titleBand`: the rows under the top padding that the title takes before the content.
    Section(juce::String title, juce::String subtitle, juce::Colour accent, int titleBand);
    ~Section() override;

    // The frame, title and any other engraving, drawn where the section sits in its parent (the
    // parent's coordinates, so the engraving's arithmetic does not depend on how deep it is drawn).
    virtual void paintFace(juce::Graphics& g, const ShownPanner& shown) const;

    const juce::String title;

protected:
    // Inside the frame's padding, below the title band.
    [[nodiscard]] juce::Rectangle<int> content() const;

    [[nodiscard]] virtual juce::String subtitleFor(const ShownPanner&) const { return subtitle; }
    [[nodiscard]] virtual juce::Colour accentFor(const ShownPanner&) const { return accent; }

private:
    const juce::String subtitle;
    const juce::Colour accent;
    const int titleBand;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Section)
};
