/*
 * Builds the kit's fonts, measures text and picks the text inks. The inks are read from the shared
 * skin at each call, so a colour a caller has kept does not follow a later install.
 */
#include "ui/Type.h"

#include "ui/Palette.h"
#include "ui/Skin.h"

namespace ui
{
juce::Font uiFont(float height, bool bold)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), height, bold ? juce::Font::bold : juce::Font::plain);
}

juce::Font engraved(float height, bool bold, float kerning)
{
    return uiFont(height, bold).withExtraKerningFactor(kerning);
}

float textWidth(const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    // -1 takes in all glyphs from the first one on.
    return glyphs.getBoundingBox(0, -1, true).getWidth();
}

juce::Colour plateInk()
{
    const auto& s = skinStore();
    return s.enabled ? s.ink : colours::text;
}

juce::Colour plateInkDim()
{
    const auto& s = skinStore();
    return s.enabled ? s.inkDim : colours::dim;
}
} // namespace ui
