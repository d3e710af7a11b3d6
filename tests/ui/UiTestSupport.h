/*
 * Lets interface code be exercised without a window: drawing goes into an in-memory software
 * image, and the checks read that image's pixels. The render functions produce the image, and the
 * counting functions scan it through a caller's predicate, so what counts as a match stays in the
 * test. Alongside this come a silent processor holding real parameters, a listener that tallies
 * what happens to one of them, and a builder for synthetic mouse events. Nothing is shared between
 * calls except JUCE's own desktop object.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <type_traits>

namespace uitest
{
// A bare processor that owns a small parameter tree for binding controls.
class TreeHolder : public juce::AudioProcessor
{
public:
    // The defaults sit away from the range ends, so a control that ignores its parameter shows up.
    // In normalised terms gain starts at (6 + 24) / 48 = 0.625, amount at 0.25 and place at index
    // 1 of 0..3, a third.
    TreeHolder()
        : state(*this, nullptr, "T",
                {std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"gain", 1}, "Gain",
                                                             juce::NormalisableRange<float>(-24.0f, 24.0f), 6.0f),
                 std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"amount", 1}, "Amount",
                                                             juce::NormalisableRange<float>(0.0f, 100.0f), 25.0f),
                 std::make_unique<juce::AudioParameterChoice>(
                     juce::ParameterID{"place", 1}, "Place", juce::StringArray{"OFF", "PAN 1", "DIRECT", "OUTPUT"}, 1)})
    {
    }

    using juce::AudioProcessor::processBlock;

    const juce::String getName() const override { return "T"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    // Attachments keep a reference to this, so destroy bound controls before the holder.
    juce::AudioProcessorValueTreeState state;
};

// Counts value changes and gesture begin/end on one parameter.
struct ParameterSpy : juce::AudioProcessorParameter::Listener
{
    explicit ParameterSpy(juce::AudioProcessorParameter& p)
        : param(p)
    {
        // The parameter keeps a bare pointer to this spy, so it must outlive the spy, whose
        // destructor unregisters it.
        param.addListener(this);
    }
    ~ParameterSpy() override { param.removeListener(this); }
    // Counts notifications, not distinct values: setting the same value again through the host
    // call still adds one.
    void parameterValueChanged(int, float) override { ++changes; }
    void parameterGestureChanged(int, bool starting) override { (starting ? begins : ends)++; }

    juce::AudioProcessorParameter& param;
    int changes = 0, begins = 0, ends = 0;
};

// An opaque image of the given size filled with `background`, with `draw` painted on it.
inline juce::Image render(int w, int h, juce::Colour background, const std::function<void(juce::Graphics&)>& draw)
{
    juce::Image img(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g(img);
    g.fillAll(background);
    draw(g);
    return img;
}

// A component painted (with its children) on a black background, at 1:1.
inline juce::Image renderComponent(juce::Component& c, juce::Colour background = juce::Colours::black)
{
    // Size the component first, since its bounds set the image size. Passing false keeps the
    // component's own alpha in effect.
    return render(c.getWidth(), c.getHeight(), background,
                  [&c](juce::Graphics& g) { c.paintEntireComponent(g, false); });
}

// Pixels inside `area` for which `pick(colour)`, or `pick(colour, x, y)`, is true. Pixels outside
// the image read as transparent black, as juce::Image::getPixelAt gives them.
template <typename Pick> int countPixels(const juce::Image& img, juce::Rectangle<int> area, Pick&& pick)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = img.getPixelAt(x, y);
            // A generic lambda that accepts both forms gets the coordinates, because this test
            // comes first.
            if constexpr (std::is_invocable_v<Pick&, juce::Colour, int, int>)
                n += pick(c, x, y) ? 1 : 0;
            else
                n += pick(c) ? 1 : 0;
        }
    return n;
}

// Pixels of `a` whose colour differs from `b`'s at the same place.
inline int differingPixels(const juce::Image& a, const juce::Image& b)
{
    // Only the bounds of `a` are scanned: where `b` is smaller it reads as transparent black, and
    // where it is larger the excess is ignored.
    return countPixels(a, a.getBounds(), [&b](juce::Colour c, int x, int y) { return c != b.getPixelAt(x, y); });
}

// Connected groups of pixels (8-neighbourhood) for which `pick` is true.
inline int countBlobs(const juce::Image& img, const std::function<bool(juce::Colour, int, int)>& pick)
{
    const int w = img.getWidth(), h = img.getHeight();
    // 0 is not picked, 1 is picked but unclaimed, 2 belongs to a counted blob.
    std::vector<int> mark((size_t) (w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mark[(size_t) (y * w + x)] = pick(img.getPixelAt(x, y), x, y) ? 1 : 0;
    int blobs = 0;
    std::vector<juce::Point<int>> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (mark[(size_t) (y * w + x)] != 1)
                continue;
            // Any pixel still at 1 touches no earlier blob, since each fill claims its whole group
            // before the scan moves on.
            ++blobs;
            stack.push_back({x, y});
            mark[(size_t) (y * w + x)] = 2;
            while (!stack.empty())
            {
                auto p = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = p.x + dx, ny = p.y + dy;
                        // The bounds tests must precede the lookup: nx = -1 would otherwise index
                        // the last pixel of the row above. Diagonals count, so (0,0) and (1,1)
                        // form one blob.
                        if (nx >= 0 && ny >= 0 && nx < w && ny < h && mark[(size_t) (ny * w + nx)] == 1)
                        {
                            // Marking on push rather than on pop keeps a pixel from being stacked
                            // twice.
                            mark[(size_t) (ny * w + nx)] = 2;
                            stack.push_back({nx, ny});
                        }
                    }
            }
        }
    return blobs;
}

inline juce::MouseEvent mouseAt(juce::Component& c, float x, float y, juce::ModifierKeys mods = {}, int clicks = 1)
{
    // Needs JUCE's GUI running. The press position and time equal the event's own, so handlers see
    // a drag distance of zero.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(source, {x, y}, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, {x, y}, now, clicks,
                            false);
}
} // namespace uitest
