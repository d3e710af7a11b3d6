/*
 * Turns a level in dB into a row of lit and dark segments. The width fixes how many segments there
 * are, and each one's own dB value decides both its colour and whether it is lit. Painting and the
 * repaint test in setLevel share that lit test, so skipping a repaint stays correct only while the
 * picture depends on the level through it alone.
 */
#include "ui/LevelMeter.h"

#include "ui/Painters.h"
#include "ui/Palette.h"
#include "ui/Type.h"

namespace ui
{
namespace
{
constexpr int kLabelWidth = 28;
}

LevelMeter::LevelMeter(const juce::String& labelText)
    : label(labelText)
{
}

LevelMeter::~LevelMeter() = default;

int LevelMeter::segmentCount(int width)
{
    // A width of 148 leaves 120 px for the bar and gives 20 segments. The floor of 8 also keeps
    // the count from being zero where it divides.
    const int bw = width - juce::jmin(width, kLabelWidth);
    return juce::jmax((int) ((float) bw / 6.0f), 8);
}

// Takes the middle of the segment's share of the 66 dB span: with 20 segments the first stands for
// -58.35 dB and the last for 4.35, so a level of -60 lights none.
float LevelMeter::segmentDb(int index, int count) { return ((float) index + 0.5f) * 66.0f / (float) count - 60.0f; }

juce::Colour LevelMeter::segmentColour(float db)
{
    if (db > -0.5f)
        return colours::meterHot;
    if (db > -6.0f)
        return colours::lamp;
    return colours::meterCool;
}

// Negated so that a NaN level, for which every comparison is false, lights all segments.
bool LevelMeter::isLit(int index, int count) const { return !(level < segmentDb(index, count)); }

int LevelMeter::litSegments() const
{
    const int n = segmentCount(getWidth());
    int lit = 0;
    // Segment values rise with the index, so the first dark one ends the count.
    while (lit < n && isLit(lit, n))
        ++lit;
    return lit;
}

void LevelMeter::setLevel(float db)
{
    // A meter at rest or moving within one segment draws the same pixels: skip the repaint.
    const int before = litSegments();
    // The old count must be taken before this assignment and the new one after it.
    level = db;
    if (litSegments() != before)
        repaint();
}

void LevelMeter::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float lw = juce::jmin(w, (float) kLabelWidth), bw = w - lw, bh = juce::jmin(9.0f, h);
    const float top = (h - bh) / 2.0f;

    g.setColour(colours::meterWell);
    g.fillRoundedRectangle({lw - 1.0f, top - 1.0f, bw + 2.0f, bh + 2.0f}, 2.0f);

    const int n = segmentCount(getWidth());
    const float p = bw / (float) n;
    for (int i = 0; i < n; ++i)
    {
        auto c = segmentColour(segmentDb(i, n));
        // Unlit segments keep their hue at a quarter of the brightness, partly transparent over
        // the well.
        if (!isLit(i, n))
            c = juce::Colour((juce::uint8)(c.getRed() / 4), (juce::uint8)(c.getGreen() / 4),
                             (juce::uint8)(c.getBlue() / 4), (juce::uint8) 0x8C);
        g.setColour(c);
        g.fillRect(juce::Rectangle<float>(lw + (float) i * p + 0.8f, top + 1.0f, p - 1.6f, bh - 2.0f));
    }

    plateText(g, label, {0.0f, 0.0f, lw, h}, juce::Justification::centredLeft, engraved(9.5f, true, 0.12f),
              plateInkDim());
}
} // namespace ui
