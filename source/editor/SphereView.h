#pragma once

#include "editor/SphereDrag.h"
#include "editor/SpherePicture.h"
#include "editor/SphereProjection.h"
#include "editor/SphereSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>

// The tilted sphere: the listener, both panners' paths, positions, trails and hit flashes, the
// direct signal, and a text panel that says what each panner does. A drag inside the sphere places
// the selected panner (its "center" and "front_back"; Shift moves it finely), a double-click puts
// it back to the middle. Message thread only; it reads the published values and the parameters, and
// writes parameters only inside gestures.
class SphereView : public juce::Component, public juce::SettableTooltipClient
{
public:
    SphereView(juce::AudioProcessorValueTreeState& parameters, const Published& published);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    // One timer step for one panner: extends its trail and updates its hit flash. Returns true when
    // the next paint may differ from the last one; the caller ticks both panners and repaints only
    // if either says so.
    bool tick(int panner, float x, float p, int hits);
    // The same step without asking what changed: the editor steps both panners, then asks
    // changedAreas once, forming the picture once per tick instead of three times.
    void advance(int panner, float x, float p, int hits);

    // What a paint now would draw.
    [[nodiscard]] sphere::Picture picture() const;

    // Where a paint now would draw differently from the last one: nothing, the areas around the
    // marks of the panners that moved when only positions, trails or flashes did, else the whole
    // view.
    [[nodiscard]] juce::RectangleList<int> changedAreas() const;
    [[nodiscard]] juce::Rectangle<int> changedArea() const { return changedAreas().getBounds(); }

    std::function<int()> selectedPanner;
    std::deque<juce::Point<float>> trails[2];
    int lastHits[2]{-1, -1};
    float flash[2]{0.0f, 0.0f};
    sphere::Geometry geometry; // of the last paint

    static constexpr size_t kTrailLength = 48;

    [[nodiscard]] bool dragging() const { return drag.active(); }

private:
    sphere::Source source;
    sphere::Drag drag{source};

    sphere::Picture painted{};
    bool everPainted = false;
    // Where each panner's marks (trail, marker, glow, ring) may still show from earlier paints.
    juce::Rectangle<int> marksShown[2];
    juce::uint32 trailVersion[2]{};

    // The unmoving parts, drawn once per size, skin and pixel density: everything under the paths
    // and markers, and over them the sphere's front and rim with the glass on top (the text panel
    // beside the sphere overlaps neither, so drawing it before them changes nothing).
    juce::Image background;
    juce::Image glass;
    juce::Rectangle<int> layerSize;
    float layerScale = 0.0f;
    juce::Colour layerAccent;

    [[nodiscard]] int selected() const;
    [[nodiscard]] bool inSphere(juce::Point<float> q) const;
    [[nodiscard]] bool placeable(int panner) const;

    void paintPath(juce::Graphics& g, int panner, const sphere::Picture& picture) const;
    void paintDirect(juce::Graphics& g) const;
    void paintListener(juce::Graphics& g) const;
    void paintPanner(juce::Graphics& g, int panner, const sphere::PannerPicture& picture) const;
    void paintText(juce::Graphics& g, const sphere::Picture& picture) const;

    [[nodiscard]] juce::Rectangle<int> movesArea() const;
    // What paintPanner covers for `panner` in `picture` with the current trail.
    [[nodiscard]] juce::Rectangle<int> marksArea(const sphere::Picture& picture, int panner) const;
    [[nodiscard]] juce::Rectangle<float> textArea() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SphereView)
};
