#pragma once

#include "processor/ParameterValues.h"
#include "processor/Published.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
#include <vector>

// The tilted sphere: the listener, both panners' paths, positions, trails and hit flashes, the
// direct signal, and a text panel that says what each panner does. A drag inside the sphere
// places the selected panner (its "center" and "front_back"). Message thread only; it reads the
// processor's published values and the parameters, and writes parameters only inside gestures.
class SphereView : public juce::Component, public juce::SettableTooltipClient
{
public:
    SphereView(juce::AudioProcessorValueTreeState& parameters, const Published& published);
    ~SphereView() override;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // Writes the mouse position as the panner's "center" and "front_back" (ignores perspective).
    void setFromMouse(juce::Point<float> q);

    // One timer step for one panner: extends its trail and updates its hit flash. Returns true
    // when the next paint may differ from the last one; the caller ticks both panners and
    // repaints only if either says so.
    bool tick(int panner, float x, float p, int hits);

    // What the text panel says about a panner (second line may be empty), for the given or the
    // current parameters.
    struct Lines
    {
        juce::String first, second;
    };
    [[nodiscard]] Lines describe(int panner, const ob::Params& params) const;
    [[nodiscard]] Lines describe(int panner) const;

    // Screen points of a panner's path as the last paint's geometry draws it, first point
    // first ("A" in A/B); empty in MANUAL. DRIFT gives its closed ellipse.
    [[nodiscard]] std::vector<juce::Point<float>> pathPreview(int panner, const ob::Params& params) const;

    // Screen position of a plane point (x, p) after limiting it to the unit disc, for the
    // geometry of the last paint.
    [[nodiscard]] juce::Point<float> toScreen(juce::Point<float> plane) const;

    std::function<int()> selectedPanner;
    juce::AudioProcessorValueTreeState& parameters;
    const Published& published;
    std::deque<juce::Point<float>> trails[2];
    int lastHits[2]{-1, -1};
    float flash[2]{0.0f, 0.0f};
    bool dragging = false;
    juce::Point<float> centre{0.0f, 0.0f};
    float radius = 100.0f;

    static constexpr size_t kTrailLength = 48;

private:
    ParameterValues values; // the parameters in engine units, as the audio thread takes them

    // Everything a paint reads that can change while the size stays: taken at the start of each
    // paint and compared at every tick, so a picture that would come out the same is not redrawn.
    struct Inputs
    {
        float hostBpm = 0.0f, dynReductionDb = 0.0f;
        ob::Params params;
        juce::Point<float> position[2];
        float flash[2]{};               // as drawn: 0 once too faint to show
        juce::uint32 trailVersion[2]{}; // bumped whenever a tick changes a trail
        int selected = 0;
        juce::uint32 accent = 0;
    };
    [[nodiscard]] Inputs inputs() const;
    [[nodiscard]] static bool sameDrawing(const Inputs& a, const Inputs& b);
    Inputs painted;
    bool everPainted = false;
    juce::uint32 trailVersion[2]{};

    // The panner whose gestures are open, so a change of selection mid-drag cannot unbalance them.
    int dragPanner = 0;

    // The unmoving parts, drawn once per size, skin and pixel density: everything under the
    // paths and markers, and over them the sphere's front and rim with the glass on top (the
    // text panel beside the sphere overlaps neither, so drawing it before them changes nothing).
    juce::Image background;
    juce::Image glass;
    juce::Rectangle<int> layerSize;
    float layerScale = 0.0f;
    juce::Colour layerAccent;

    [[nodiscard]] int selected() const;
    [[nodiscard]] ob::Params liveParams() const;
    [[nodiscard]] bool linked() const;
    [[nodiscard]] juce::Rectangle<float> sphereArea() const;
    [[nodiscard]] juce::Point<float> project(float x, float y, float z) const;
    void endGestures();

    void paintPanel(juce::Graphics& g) const;
    void paintSphere(juce::Graphics& g) const;
    void paintFloor(juce::Graphics& g) const;
    void paintWireFrame(juce::Graphics& g, bool front) const;
    void paintRim(juce::Graphics& g) const;
    void paintPath(juce::Graphics& g, int panner, const ob::Params& params) const;
    void paintDirect(juce::Graphics& g) const;
    void paintListener(juce::Graphics& g) const;
    void paintPanner(juce::Graphics& g, int panner, const ob::Params& params, juce::Point<float> position) const;
    void paintText(juce::Graphics& g, const ob::Params& params, float dynReductionDb) const;
    void paintGlass(juce::Graphics& g) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SphereView)
};
