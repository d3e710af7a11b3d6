// Renders every kit control in its states onto a piece of faceplate and writes the picture next
// to the test executable as ui_gallery.png, for a look by eye.
#include "UiTestSupport.h"
#include "ui/Art.h"
#include "ui/Knob.h"
#include "ui/LevelMeter.h"
#include "ui/Painters.h"
#include "ui/Palette.h"
#include "ui/Segmented.h"
#include "ui/Skin.h"
#include "ui/TandemLook.h"
#include "ui/Type.h"

#include <TalvoArt.h>
#include <gtest/gtest.h>

namespace
{
// A static backdrop and one test that lays the kit's controls over it. The test fills the plate's
// sections and adds each control as a child at hand-set coordinates, then takes one snapshot, in
// which the plate paints first and its children on top. Panels and controls share the plate's
// coordinates but are not linked, so moving a panel means moving its controls too. The picture
// goes through a PNG file and back before its size and two pixels are checked.
class Faceplate : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        const auto b = getLocalBounds().toFloat();
        art::tile(g, art::load(TalvoArt::rack_plate_png, TalvoArt::rack_plate_pngSize), b, {-137, -61});
        // Translucent shading over the tile, from 5 % white (0x0D) at the top left to 30 % black
        // (0x4C); at 1000 x 470 it ends at (300, 470).
        g.setGradientFill(juce::ColourGradient(juce::Colour(0x0DFFFFFF), 0, 0, juce::Colour(0x4C000000),
                                               0.3f * b.getWidth(), b.getHeight(), false));
        g.fillRect(b);
        ui::paintWood(g, {0, 0, 36, b.getHeight()}, 3);
        ui::paintWood(g, {b.getWidth() - 36, 0, 36, b.getHeight()}, 8);
        for (auto y : {30.0f, b.getHeight() - 30.0f})
        {
            ui::rackSlot(g, {58, y});
            ui::rackSlot(g, {b.getWidth() - 58, y});
        }
        ui::plateText(g, "TALVO", {80, 10, 300, 32}, juce::Justification::bottomLeft, ui::engraved(28, true, 0.14f),
                      ui::plateInk());
        ui::plateText(g, "UI KIT GALLERY", {80, 44, 300, 14}, juce::Justification::centredLeft,
                      ui::engraved(9.5f, true, 0.3f), ui::plateInkDim());
        ui::paintBrushed(g, {560, 16, 240, 44}, juce::Colour(0xFF17171A), 5);
        for (const auto& s : sections)
            ui::paintSection(g, s.area, s.title, s.subtitle, s.accent);
    }

    struct Section
    {
        juce::Rectangle<int> area;
        juce::String title, subtitle;
        juce::Colour accent;
    };
    std::vector<Section> sections;
};
} // namespace

TEST(Gallery, RendersEveryControlInItsStates)
{
    ui::installEditorSkin();
    uitest::TreeHolder holder;
    auto& state = holder.state;
    ui::TandemLook look;

    Faceplate plate;
    // Children without a look of their own inherit the parent's, so this one call styles every
    // control added below.
    plate.setLookAndFeel(&look);
    plate.setSize(1000, 470);
    plate.sections = {{{80, 74, 420, 190}, "Knobs", "rest, mid, bipolar, disabled", kP[0]},
                      {{512, 74, 408, 190}, "Buttons", "off and on", ui::colours::compare},
                      {{80, 276, 420, 170}, "Segments", "a subtitle far too long to fit beside the title", kDyn},
                      {{512, 276, 408, 170}, "Meters", "", ui::colours::master}};

    // The plate does not own its children. Declared after it, this list is destroyed first, also
    // when an ASSERT returns early.
    std::vector<std::unique_ptr<juce::Component>> owned;
    auto add = [&](juce::Component* c, juce::Rectangle<int> r)
    {
        owned.emplace_back(c);
        plate.addAndMakeVisible(c);
        c->setBounds(r);
        return c;
    };

    struct KnobCase
    {
        const char* caption;
        juce::Colour colour;
        bool bipolar;
        double value;
        bool enabled;
    };
    const KnobCase knobs[] = {{"Rest", kP[0], false, 0.0, true},
                              {"Mid", kP[1], false, 60.0, true},
                              {"Centre", ui::colours::master, true, 0.0, true},
                              {"Pan", kDyn, true, 12.0, true},
                              {"Off", kTrig, false, 80.0, false}};
    int x = 92;
    for (const auto& k : knobs)
    {
        auto* knob = static_cast<ui::Knob*>(add(
            new ui::Knob(state, "unbound", k.caption, k.colour, k.bipolar ? std::optional<float>(0.0f) : std::nullopt),
            {x, 108, 80, 118}));
        // Range before value, because setValue clamps to the range in force. "Pan" at 12 in -24 to
        // 24 sits at 36 / 48 = 0.75 of the travel, its origin at 0.5.
        knob->slider.setRange(k.bipolar ? -24.0 : 0.0, k.bipolar ? 24.0 : 100.0);
        knob->slider.setNumDecimalPlacesToDisplay(1);
        knob->slider.setValue(k.value);
        knob->setEnabled(k.enabled);
        x += 80;
    }

    struct ButtonCase
    {
        const char* text;
        juce::Colour tick;
        bool on;
    };
    const ButtonCase buttons[] = {{"Compare", ui::colours::compare, false},
                                  {"Hearing dry", ui::colours::compare, true},
                                  {"Gain match", ui::colours::master, false},
                                  {"Match +1.3 dB", ui::colours::master, true}};
    int by = 114;
    int bx = 530;
    for (const auto& b : buttons)
    {
        auto* button = static_cast<juce::ToggleButton*>(add(new juce::ToggleButton(b.text), {bx, by, 170, 30}));
        button->setColour(juce::ToggleButton::tickColourId, b.tick);
        button->setToggleState(b.on, juce::dontSendNotification);
        by += 40;
        // Wraps after three: tops at 114, 154 and 194, then 234 passes 200 and the fourth button
        // starts a second column at x = 720.
        if (by > 200)
        {
            by = 114;
            bx += 190;
        }
    }

    // All three segmented controls read this parameter, so each shows index 2: DIRECT, FIG 8 and
    // INPUT. INPUT is the last label of the shortest one, so a higher value would have no segment
    // there.
    auto& place = *state.getParameter("place");
    place.setValueNotifyingHost(place.convertTo0to1(2.0f));
    auto* seg = static_cast<ui::Segmented*>(
        add(new ui::Segmented(place, {"OFF", "PAN 1", "DIRECT", "OUTPUT"}, kDyn), {94, 322, 392, 30}));
    // Set directly, as no mouse moves here; OFF shows the hover while DIRECT is selected.
    seg->hovered = 0;
    add(new ui::Segmented(place, {"SWING", "GYREL", "FIG 8", "DRIFT"}, kP[0]), {94, 362, 392, 24});
    add(new ui::Segmented(place, {"SYNC", "FREE", "INPUT"}, kP[1]), {94, 396, 300, 30});

    const float levels[] = {-60.0f, -30.0f, -6.0f, -1.0f, 6.0f};
    int my = 318;
    for (auto level : levels)
    {
        auto* meter =
            static_cast<ui::LevelMeter*>(add(new ui::LevelMeter(level > -60.0f ? "OUT" : "IN"), {528, my, 376, 14}));
        meter->level = level;
        my += 22;
    }

    // Scale 1 keeps one image pixel per component unit, which the size and pixel checks below rely
    // on.
    const auto image = plate.createComponentSnapshot(plate.getLocalBounds(), true, 1.0f);
    const auto file =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("ui_gallery.png");
    // FileOutputStream appends to an existing file, so a leftover picture would stay in front and
    // be the one read back.
    file.deleteFile();
    {
        // Scoped so that the stream is flushed and closed before the file is loaded.
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }
    const auto back = juce::ImageFileFormat::loadFrom(file);
    EXPECT_EQ(back.getWidth(), 1000);
    EXPECT_EQ(back.getHeight(), 470);

    // The disabled knob's cap is fainter than its enabled neighbour's.
    const auto capOn = back.getPixelAt(92 + 3 * 80 + 32, 108 + 18 + 32).getBrightness();
    // Same spot in both knobs, 18 px being the caption band: x = 412 + 32 = 444 here, 364 for the
    // neighbour, y = 158.
    const auto capOff = back.getPixelAt(92 + 4 * 80 + 32, 108 + 18 + 32).getBrightness();
    EXPECT_LT(capOff, capOn);
    owned.clear();
    plate.setLookAndFeel(nullptr);
}
