/*
 * Gathers panner positions, peak levels and hit times while a render runs, and then draws them as
 * one picture. The constructor picks sampling steps from the expected length, so that a long
 * render keeps about as many points as a short one. Each call to add carries on from the last
 * through the running sample count and the unfinished level window, so blocks must arrive in order
 * but may be of any size. draw only reads what has been gathered, placing the trails on a disc at
 * the left and the levels and hits on a time axis at the right.
 */
#include "Plot.h"
#include "TimeAxis.h"

#include "ui/Disc.h"
#include "ui/Palette.h"
#include "ui/Type.h"

#include <cmath>

namespace render
{
namespace
{
constexpr int kWidth = 1400, kHeight = 700;
constexpr float kFloorDb = -60.0f;

// Silence and anything below the floor give -60, which also keeps log10 away from zero. There is
// no upper limit, so peaks over full scale stay above 0 dB.
float toDb(float peak) { return peak > 0.0f ? juce::jmax(kFloorDb, 20.0f * std::log10(peak)) : kFloorDb; }

// Skips NaN and infinity, so one bad sample does not spoil the peak of its window.
float finitePeak(float peak, float v) { return std::isfinite(v) ? juce::jmax(peak, std::abs(v)) : peak; }
} // namespace

// The total is kept at 1 or more because draw divides by it. Both steps read that member, so it
// must be declared before them. For 480000 samples the steps are 160 and 800, giving 3000
// positions and 600 windows. Rounding down can nearly double this: 5999 samples have a position
// step of 1 and so 5999 positions.
Plot::Plot(double sampleRate, juce::int64 totalSamples, juce::int64 inputSamples, bool showPanner1, bool showPanner2)
    : rate(sampleRate)
    , total(juce::jmax<juce::int64>(1, totalSamples))
    , inputEnd(inputSamples)
    , show{showPanner1, showPanner2}
    , positionStep((int) juce::jmax<juce::int64>(1, total / 3000))
    , levelStep((int) juce::jmax<juce::int64>(1, total / 600))
{
}

// Takes one block of n samples: positions for both panners, any number of input channels and
// exactly two outputs. hitCounts are running totals, not the hits of this block alone.
void Plot::add(const float* x1, const float* y1, const float* x2, const float* y2, const float* const* in,
               int inChannels, const float* const* out, int n, const int (&hitCounts)[2])
{
    for (int i = 0; i < n; ++i, ++done)
    {
        // Counting from the start of the render keeps the spacing even across block boundaries.
        if (done % positionStep == 0)
        {
            trail[0].push_back(ui::limitToDisc({x1[i], y1[i]}));
            trail[1].push_back(ui::limitToDisc({x2[i], y2[i]}));
        }
        for (int ch = 0; ch < inChannels; ++ch)
            current.in = finitePeak(current.in, in[ch][i]);
        current.outL = finitePeak(current.outL, out[0][i]);
        current.outR = finitePeak(current.outR, out[1][i]);
        // A window may begin in one block and end in a later one, so its peaks and count are
        // members rather than locals.
        if (++inWindow == levelStep)
        {
            levels.push_back(current);
            current = {};
            inWindow = 0;
        }
    }
    for (int k = 0; k < 2; ++k)
    {
        // A negative last count means none has been seen yet, so that first count only sets the
        // starting point. Several hits within one block leave one mark, placed at the block's end
        // because done has already moved past it.
        if (lastHits[k] >= 0 && hitCounts[k] != lastHits[k])
            hitTimes[k].push_back(done);
        lastHits[k] = hitCounts[k];
    }
}

juce::Image Plot::draw(const juce::String& title, const juce::String& subtitle) const
{
    juce::Image image(juce::Image::RGB, kWidth, kHeight, true);
    juce::Graphics g(image);
    const auto ink = ui::colours::text, faint = juce::Colour(0xFF5A524A), grid = juce::Colour(0xFF2A2622);
    g.fillAll(juce::Colour(0xFF0B0807));

    g.setColour(ink);
    g.setFont(ui::uiFont(22.0f, true));
    g.drawText(title, 30, 14, kWidth - 60, 28, juce::Justification::centredLeft);
    g.setColour(faint.brighter(0.6f));
    g.setFont(ui::uiFont(15.0f, false));
    g.drawText(subtitle, 30, 42, kWidth - 60, 20, juce::Justification::centredLeft);

    // The floor, seen from above: back at the top, front at the bottom, as in the plug-in's sphere.
    const juce::Point<float> c(345.0f, 390.0f);
    const float R = 270.0f;
    g.setColour(juce::Colour(0xFF14100D));
    g.fillEllipse(c.x - R, c.y - R, 2 * R, 2 * R);
    g.setColour(grid);
    for (float r : {0.5f, 1.0f})
        g.drawEllipse(c.x - R * r, c.y - R * r, 2 * R * r, 2 * R * r, 1.5f);
    g.drawLine(c.x - R, c.y, c.x + R, c.y, 1.0f);
    g.drawLine(c.x, c.y - R, c.x, c.y + R, 1.0f);
    g.setColour(faint.brighter(0.4f));
    g.setFont(ui::uiFont(14.0f, true));
    g.drawText("BACK", (int) c.x - 50, (int) (c.y - R) - 24, 100, 20, juce::Justification::centred);
    g.drawText("FRONT", (int) c.x - 50, (int) (c.y + R) + 4, 100, 20, juce::Justification::centred);
    g.drawText("L", (int) (c.x - R) - 26, (int) c.y - 10, 20, 20, juce::Justification::centred);
    g.drawText("R", (int) (c.x + R) + 6, (int) c.y - 10, 20, 20, juce::Justification::centred);

    // The listener, facing the front.
    g.setColour(ink.withAlpha(0.8f));
    g.fillEllipse(c.x - 10, c.y - 10, 20, 20);
    juce::Path nose;
    nose.addTriangle(c.x - 5, c.y + 8, c.x + 5, c.y + 8, c.x, c.y + 17);
    g.fillPath(nose);

    // Turns disc coordinates into pixels. y is flipped because it grows downwards in the image:
    // (0, 1) lands at the back, (345, 120), and (0, -1) at the front, (345, 660).
    const auto screen = [&](juce::Point<float> p) { return juce::Point<float>(c.x + R * p.x, c.y - R * p.y); };
    const char* names[2] = {"Panner 1", "Panner 2"};
    int legend = 0;
    for (int k = 0; k < 2; ++k)
    {
        // A skipped panner does not advance the legend either, so the entries stay together. The
        // test for an empty trail also protects the back() call below.
        if (!show[k] || trail[k].empty())
            continue;
        // Older positions fade, so the direction of travel reads from the picture.
        const auto& t = trail[k];
        for (size_t i = 1; i < t.size(); ++i)
        {
            // Despite its name this grows towards the newest segment, from near 0 to just under 1.
            // Opacity rises with it from about 0.12 to 0.87 and line width from 1 to 3.
            const float age = (float) i / (float) t.size();
            g.setColour(kP[k].withAlpha(0.12f + 0.75f * age));
            g.drawLine(juce::Line<float>(screen(t[i - 1]), screen(t[i])), 1.0f + 2.0f * age);
        }
        const auto end = screen(t.back());
        g.setColour(kP[k]);
        g.fillEllipse(end.x - 8, end.y - 8, 16, 16);
        g.setColour(kP[k]);
        g.fillRect(40, 90 + 24 * legend, 14, 14);
        g.setColour(ink);
        g.setFont(ui::uiFont(15.0f, false));
        g.drawText(names[k], 62, 87 + 24 * legend, 200, 20, juce::Justification::centredLeft);
        ++legend;
    }

    // Levels over time: the input's peak and both output channels, in dBFS.
    const juce::Rectangle<float> area(760.0f, 120.0f, 600.0f, 520.0f);
    g.setColour(juce::Colour(0xFF14100D));
    g.fillRect(area);
    // 0 dB is the top edge and the floor the bottom one: -12 dB gives 120 + 520 * 0.2 = 224. A
    // level above 0 dB is drawn over the top edge, not clipped to it.
    const auto yOf = [&](float db) { return area.getY() + area.getHeight() * (db / kFloorDb); };
    g.setFont(ui::uiFont(13.0f, false));
    for (float db = 0.0f; db >= kFloorDb; db -= 12.0f)
    {
        g.setColour(grid);
        g.drawHorizontalLine((int) yOf(db), area.getX(), area.getRight());
        g.setColour(faint.brighter(0.4f));
        g.drawText(juce::String((int) db) + " dB", (int) area.getX() - 60, (int) yOf(db) - 8, 54, 16,
                   juce::Justification::centredRight);
    }
    const double seconds = (double) total / rate;
    for (const auto& tick : timeTicks(seconds))
    {
        const float x = area.getX() + area.getWidth() * (float) (tick.seconds / seconds);
        g.setColour(grid);
        g.drawVerticalLine((int) x, area.getY(), area.getBottom());
        g.setColour(faint.brighter(0.4f));
        g.drawText(tick.label, (int) x - 30, (int) area.getBottom() + 4, 60, 16, juce::Justification::centred);
    }

    struct Curve
    {
        // A pointer to a member lets one loop draw all three curves from the same windows.
        float Window::*peak;
        juce::Colour colour;
        const char* name;
    };
    // Where the input ends and the tail begins.
    if (inputEnd < total)
    {
        const float x = area.getX() + area.getWidth() * (float) inputEnd / (float) total;
        g.setColour(faint.brighter(0.4f));
        const float dashes[] = {4.0f, 4.0f};
        g.drawDashedLine(juce::Line<float>(x, area.getY(), x, area.getBottom()), dashes, 2, 1.0f);
        g.drawText("tail", (int) x - 44, (int) area.getBottom() - 20, 40, 16, juce::Justification::centredRight);
    }

    // Detected hits, as ticks along the top in the panner's colour.
    if (!hitTimes[0].empty() || !hitTimes[1].empty())
    {
        g.setColour(ink);
        // The curves' legend entries are 150 pixels apart and the last one's text ends at 440, so
        // this one starts clear of it.
        g.fillRect(area.getX() + 456.0f, area.getY() - 28.0f, 2.0f, 14.0f);
        g.drawText("Hits", (int) area.getX() + 470, (int) area.getY() - 31, 80, 20, juce::Justification::centredLeft);
    }
    for (int k = 0; k < 2; ++k)
        if (show[k])
            for (const auto t : hitTimes[k])
            {
                const float x = area.getX() + area.getWidth() * (float) t / (float) total;
                g.setColour(kP[k]);
                // Panner 2's ticks sit 10 pixels lower, so hits at the same moment do not cover
                // each other.
                g.fillRect(x - 1.0f, area.getY() + 2.0f + 10.0f * (float) k, 2.0f, 8.0f);
            }

    // The input as a shaded area behind both output channels, in colours apart from the panners'.
    const Curve curves[] = {{&Window::in, faint.brighter(0.5f), "Input"},
                            {&Window::outL, kTrig, "Output L"},
                            {&Window::outR, kDyn, "Output R"}};
    // The jmax avoids a division by zero when no window was completed.
    const float dx = area.getWidth() / (float) juce::jmax<size_t>(1, levels.size());
    for (size_t k = 0; k < std::size(curves); ++k)
    {
        juce::Path p;
        for (size_t i = 0; i < levels.size(); ++i)
        {
            // Each point sits in the middle of its window's share of the width, hence the half.
            const juce::Point<float> pt(area.getX() + dx * ((float) i + 0.5f), yOf(toDb(levels[i].*(curves[k].peak))));
            if (i == 0)
                p.startNewSubPath(pt);
            else
                p.lineTo(pt);
        }
        // Only the input is filled, and it comes first in the list, so both outputs are drawn over
        // its shading.
        if (k == 0 && !levels.empty())
        {
            // The outline is copied before it is closed along the bottom edge, so that the stroke
            // below follows only the levels.
            juce::Path filled(p);
            filled.lineTo(area.getX() + dx * ((float) levels.size() - 0.5f), area.getBottom());
            filled.lineTo(area.getX() + dx * 0.5f, area.getBottom());
            filled.closeSubPath();
            g.setColour(curves[k].colour.withAlpha(0.25f));
            g.fillPath(filled);
        }
        g.setColour(curves[k].colour.withAlpha(0.85f));
        g.strokePath(p, juce::PathStrokeType(1.3f));
        g.fillRect(area.getX() + 150.0f * (float) k, area.getY() - 28.0f, 14.0f, 14.0f);
        g.setColour(ink);
        g.drawText(curves[k].name, (int) area.getX() + 150 * (int) k + 20, (int) area.getY() - 31, 120, 20,
                   juce::Justification::centredLeft);
    }
    return image;
}
} // namespace render
