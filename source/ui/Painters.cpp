/*
 * Paints the rack's surfaces by stacking embedded images, translucent colours and text from back
 * to front, so the order of calls inside each function is part of the picture. The Graphics object
 * carries colour and opacity from one step to the next, which is why each step sets its own before
 * drawing. Seeds alone choose the visible part of a texture, so a repaint with the same seed and
 * rectangle gives the same surface. Section titles go through the same engraved text routine that
 * other controls use.
 */
#include "ui/Painters.h"

#include "ui/Art.h"
#include "ui/Palette.h"
#include "ui/Type.h"

#include <TalvoArt.h>

namespace ui
{
void plateText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, juce::Justification j,
               juce::Font f, juce::Colour c)
{
    g.setFont(f);
    g.setColour(colours::shadow);
    g.drawText(text, r.translated(0.0f, 1.0f), j, false);
    g.setColour(c);
    g.drawText(text, r, j, false);
}

// A perceived brightness of about 0.055 gives 0.5. Below about 0.044 the cap of 0.6 takes over, so
// the grain still shows through the darkest tint.
float brushedVeilAlpha(juce::Colour tint)
{
    // Tints at or above this brightness get no veil; black gets the most.
    return juce::jlimit(0.0f, 0.6f, 1.0f - tint.getPerceivedBrightness() / 0.11035492f);
}

void paintBrushed(juce::Graphics& g, juce::Rectangle<float> r, juce::Colour tint, int seed)
{
    // A generator seeded afresh on each call yields the same two offsets every time, so the grain
    // does not jump between repaints.
    juce::Random random(seed);
    const auto ox = random.nextInt(512);
    const auto oy = random.nextInt(256);

    art::tile(g, art::load(TalvoArt::powder_png, TalvoArt::powder_pngSize), r,
              {r.getX() - (float) ox, r.getY() - (float) oy});

    const auto veil = (juce::uint8) juce::roundToInt(brushedVeilAlpha(tint) * 255.0f);
    g.setColour(juce::Colours::black.withAlpha(veil));
    g.fillRect(r);

    g.setGradientFill(juce::ColourGradient(colours::powderSheen, r.getX(), r.getY(), colours::powderShade, r.getX(),
                                           r.getBottom(), false));
    g.fillRect(r);
}

void paintWood(juce::Graphics& g, juce::Rectangle<float> r, int seed)
{
    const auto wood = art::load(TalvoArt::wood2_png, TalvoArt::wood2_pngSize);
    const int W = wood.getWidth(), H = wood.getHeight();
    // An image that failed to load has no size, and the width of the rectangle is a divisor below.
    if (W <= 0 || H <= 0 || r.getWidth() <= 0.0f)
        return;

    // A slice with the rectangle's aspect ratio, starting at a row picked by the seed.
    const int s = juce::jmin(juce::roundToInt((float) W * r.getHeight() / r.getWidth()), H);
    // With a 1600 row strip and a slice of 1000, seed 7 starts at 679 % 600 = row 79. The unsigned
    // casts keep a negative seed from giving a negative row, and the minimum of 1 avoids a modulo
    // by zero when the slice takes the full height.
    const int top = (int) ((juce::uint32) seed * 97u % (juce::uint32) juce::jmax(H - s, 1));

    juce::Graphics::ScopedSaveState state(g);
    juce::Path clip;
    clip.addRoundedRectangle(r, 4.0f);
    g.reduceClipRegion(clip);

    g.setOpacity(1.0f); // whatever colour the caller left must not fade the wood
    // A very flat rectangle can round to a slice of no rows, which would divide by zero; the
    // shading and outline are still drawn.
    if (s > 0)
        g.drawImageTransformed(wood.getClippedImage({0, top, W, s}),
                               juce::AffineTransform::scale(r.getWidth() / (float) W, r.getHeight() / (float) s)
                                   .translated(r.getX(), r.getY()));

    g.setGradientFill(juce::ColourGradient(juce::Colours::transparentBlack, r.getX(), r.getY(), colours::recess,
                                           r.getX(), r.getBottom(), false));
    g.fillRect(r);
    g.setColour(colours::rim);
    g.drawRoundedRectangle(r.reduced(0.5f), 4.0f, 1.0f);
}

void rackSlot(juce::Graphics& g, juce::Point<float> centre)
{
    const juce::Rectangle<float> slot(centre.x - 7.5f, centre.y - 12.0f, 15.0f, 24.0f);
    g.setColour(colours::rim);
    g.fillRoundedRectangle(slot.translated(0.0f, -1.0f), 7.5f);
    // Covers the rim colour except for a sliver at the top, which reads as the slot's inner
    // shadow.
    g.setColour(colours::slotHole);
    g.fillRoundedRectangle(slot, 7.5f);
    g.setColour(colours::slotLip);
    g.drawLine(slot.getX() + 3.0f, slot.getBottom() + 0.5f, slot.getRight() - 3.0f, slot.getBottom() + 0.5f, 1.0f);

    const auto screw = art::load(TalvoArt::screw_png, TalvoArt::screw_pngSize);
    if (!screw.isValid())
        return;
    // About 18.2 px, wider than the 15 px slot, so the screw image overlaps its sides.
    const float d = 6.0f / 0.33f;
    g.setOpacity(1.0f); // images take the current colour's alpha; the lip left it at 0x1F
    g.drawImageTransformed(screw,
                           juce::AffineTransform::scale(d / (float) screw.getWidth(), d / (float) screw.getHeight())
                               .translated(centre.x - d / 2.0f, centre.y + 2.0f - d / 2.0f));
}

void paintSection(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, const juce::String& subtitle,
                  juce::Colour accent)
{
    const auto a = area.toFloat();
    const float X = a.getX(), Y = a.getY();
    // One pixel less, with the half pixel offset, keeps the dark groove's stroke inside the area.
    // The highlight reaches 1 px below it, so a clip to the area would cut that off.
    const float w1 = juce::jmax(a.getWidth() - 1.0f, 0.0f), h1 = juce::jmax(a.getHeight() - 1.0f, 0.0f);

    // An engraved groove with its highlight 1 px below.
    g.setColour(colours::grooveLight);
    g.drawRoundedRectangle({X + 0.5f, Y + 1.5f, w1, h1}, 6.0f, 1.0f);
    g.setColour(colours::shadow);
    g.drawRoundedRectangle({X + 0.5f, Y + 0.5f, w1, h1}, 6.0f, 1.0f);

    if (title.isEmpty())
        return;

    g.setColour(accent.interpolatedWith(plateInk(), 0.15f));
    g.fillRoundedRectangle({X + 18.0f, Y + 17.5f, 4.0f, 13.0f}, 1.5f);

    // An area 200 px wide gives 152 here, so the text box runs from 30 to 182 and leaves 18 px at
    // the right.
    const float tw = juce::jmax(juce::jmax(a.getWidth() - 36.0f, 0.0f) - 12.0f, 0.0f);
    const auto titleFont = engraved(14.0f, true, 0.3f);
    const auto titleText = title.toUpperCase();
    plateText(g, titleText, {X + 30.0f, Y + 12.0f, tw, 24.0f}, juce::Justification::centredLeft, titleFont, plateInk());

    if (subtitle.isEmpty())
        return;

    const auto subFont = engraved(9.0f, true, 0.22f);
    const auto subText = subtitle.toUpperCase();
    // Measured with the same font and upper-cased text that were drawn. In that 200 px area a
    // title 80.3 px wide puts the subtitle at 30 + 81 + 12 = 123, leaving it 59 px.
    const float sx = X + 30.0f + std::ceil(textWidth(titleFont, titleText)) + 12.0f;
    const float boxRight = X + 30.0f + tw;
    if (sx + std::ceil(textWidth(subFont, subText)) > boxRight)
        return; // never cut a subtitle: leave it out whole

    plateText(g, subText, {sx, Y + 12.0f, juce::jmax(boxRight - sx, 0.0f), 24.0f}, juce::Justification::centredLeft,
              subFont, plateInkDim());
}
} // namespace ui
