#include "editor/GyrelEditor.h"

#include "editor/ParameterControls.h"
#include "processor/GyrelProcessor.h"
#include "ui/Art.h"
#include "ui/Layer.h"
#include "ui/Painters.h"
#include "ui/Palette.h"
#include "ui/Skin.h"
#include "ui/Type.h"

#include <TalvoArt.h>

#include <cmath>

namespace
{
using params::GlobalParam;

constexpr int kWidth = 1472;
constexpr int kHeight = 730;

// A published level in dB, limited to the meter's scale; anything not a number reads as silence.
float meterTarget(float db) { return std::isnan(db) ? -60.0f : juce::jlimit(-60.0f, 6.0f, db); }

// "MATCH +1.3 dB": one decimal, its sign always shown; values that round to zero read +0.0.
juce::String matchText(float db)
{
    const int tenths = std::isfinite(db) ? juce::roundToInt(juce::jlimit(-999.0f, 999.0f, db) * 10.0f) : 0;
    const int magnitude = std::abs(tenths);
    return juce::String("MATCH ") + (tenths < 0 ? "-" : "+") + juce::String(magnitude / 10) + "."
           + juce::String(magnitude % 10) + " dB";
}

// The trigger section's subtitle: which panner's trigger the controls show.
juce::String subtitleFor(int shown, bool linked)
{
    return linked ? "follows panner 1" : "panner " + juce::String(shown + 1);
}
} // namespace

GyrelEditor::GyrelEditor(GyrelProcessor& p)
    : juce::AudioProcessorEditor(p)
    , processor(p)
    , compareAttachment(std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
          p.apvts, params::id(GlobalParam::compare), compareButton))
    , gainMatchAttachment(std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
          p.apvts, params::id(GlobalParam::gainMatch), gainMatchButton))
    , tabs(p.apvts)
    , sphere(p.apvts, p)
    , dynPlace(editor::segments(p.apvts, GlobalParam::dynPlace, kDyn))
    , drive(editor::knob(p.apvts, GlobalParam::drive, kDyn, false))
    , character(editor::knob(p.apvts, GlobalParam::character, kDyn, true))
    , dynHp(editor::knob(p.apvts, GlobalParam::dynHp, kDyn, false))
    , dynLp(editor::knob(p.apvts, GlobalParam::dynLp, kDyn, false))
    , input(editor::knob(p.apvts, GlobalParam::input, ui::colours::master, true))
    , levelP1(editor::knob(p.apvts, GlobalParam::levelP1, kP[0], false))
    , levelP2(editor::knob(p.apvts, GlobalParam::levelP2, kP[1], false))
    , levelDirect(editor::knob(p.apvts, GlobalParam::levelDirect, kDirect, false))
    , mix(editor::knob(p.apvts, GlobalParam::mix, ui::colours::master, false))
    , output(editor::knob(p.apvts, GlobalParam::output, ui::colours::master, true))
{
    ui::installEditorSkin();
    setLookAndFeel(&look);

    presetBar = std::make_unique<presets::PresetBar>(processor.bank, kAccent);
    addAndMakeVisible(*presetBar);

    compareButton.setColour(juce::ToggleButton::tickColourId, ui::colours::compare);
    gainMatchButton.setColour(juce::ToggleButton::tickColourId, ui::colours::master);

    drive.slider.setTooltip("How hard the sound is pushed into the dynamics");
    character.slider.setTooltip("COMP holds it steady; DIRT saturates and grits it up");
    dynHp.slider.setTooltip("Thins out the low end going through the dynamics");
    dynLp.slider.setTooltip("Darkens the top end going through the dynamics");
    input.slider.setTooltip("Level into the panners");
    levelP1.slider.setTooltip("Level of Panner 1 (all the way down = off)");
    levelP2.slider.setTooltip("Level of Panner 2 (all the way down = off). Turn it up for two moving copies");
    levelDirect.slider.setTooltip("Blend in the original, unmoved sound under the moving ones");
    mix.slider.setTooltip("Overall blend between the original and the Gyrel result");
    compareButton.setTooltip("Hear the untouched signal");
    gainMatchButton.setTooltip("Keep the output as loud as the input");
    dynPlace.setTooltip(
        "Where the dynamics sit: on Panner 1, on the Direct (unmoved) signal, or on everything at the output");
    sphere.setTooltip("Drag to place the selected panner. In MANUAL it sits exactly there; "
                      "otherwise you move the centre of its path");

    for (int i = 0; i < 2; ++i)
    {
        controls[(size_t) i] = std::make_unique<PannerControls>(processor.apvts, i, kP[i]);
        for (auto* c : controls[(size_t) i]->all())
            addChildComponent(c);
    }

    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &compareButton, &gainMatchButton, &tabs, &sphere, &dynPlace, &drive, &character, &dynHp, &dynLp, &input,
             &levelP1, &levelP2, &levelDirect, &mix, &output, &inMeter, &outMeter})
        addAndMakeVisible(c);

    sphere.selectedPanner = [this] { return tabs.selected; };
    tabs.onSelect = [this](int index) { select(index); };

    // Only an explicit 1 shows Panner 2; anything else the processor holds falls back to Panner 1.
    select(processor.selectedPanner == 1 ? 1 : 0);

    setResizable(false, false);
    setSize(kWidth, kHeight);
    scale = std::make_unique<EditorScale>(*this, processor.windowScale);

    timerCallback();
    startTimer(33);
}

GyrelEditor::~GyrelEditor()
{
    juce::PopupMenu::dismissAllActiveMenus();
    stopTimer();
    setLookAndFeel(nullptr);
}

void GyrelEditor::setScaleFactor(float hostScale)
{
    if (scale != nullptr)
        scale->setHostScale(hostScale);
    else
        juce::AudioProcessorEditor::setScaleFactor(hostScale);
}

bool GyrelEditor::showsLinkedPanner() const
{
    return tabs.selected == 1 && processor.apvts.getRawParameterValue(params::id(GlobalParam::link))->load() > 0.5f;
}

juce::String GyrelEditor::triggerSubtitle() const
{
    return subtitleFor(tabs.selected == 1 ? 1 : 0, showsLinkedPanner());
}

void GyrelEditor::select(int index)
{
    index = juce::jlimit(0, 1, index);
    processor.selectedPanner = index;
    tabs.selected = index; // the tabs, the faceplate and the controls always show the same panner

    for (auto* c : controls[(size_t) index]->all())
        c->setVisible(true);
    for (auto* c : controls[(size_t) (1 - index)]->all())
        c->setVisible(false);

    faceplateLinked = showsLinkedPanner();
    controls[(size_t) index]->update(faceplateLinked);
    repaint();
}

void GyrelEditor::resized()
{
    auto bounds = getLocalBounds();

    auto headerRow = bounds.removeFromTop(68).reduced(66, 0);
    const auto placeInSlice = [](juce::Component& c, juce::Rectangle<int> slice, int w, int h)
    { c.setBounds(slice.withSizeKeepingCentre(w, h).translated(0, 4)); };
    placeInSlice(gainMatchButton, headerRow.removeFromRight(170), 170, 30);
    headerRow.removeFromRight(8);
    placeInSlice(compareButton, headerRow.removeFromRight(160), 160, 30);
    headerRow.removeFromRight(16);
    placeInSlice(*presetBar, headerRow.removeFromRight(250), 250, 38);

    auto body = bounds.reduced(56, 0);
    body.removeFromTop(6);
    body.removeFromBottom(20);

    auto left = body.removeFromLeft(520);
    body.removeFromLeft(12);
    auto right = body;
    sectionPanner = left.removeFromTop(440);
    left.removeFromTop(12);
    sectionTrigger = left;
    auto strip = right.removeFromBottom(214);
    right.removeFromBottom(12);
    sectionSpace = right;
    sectionDynamics = strip.removeFromLeft(350);
    strip.removeFromLeft(12);
    sectionMixer = strip;

    auto panner = sectionPanner.reduced(14, 12);
    tabs.setBounds(panner.removeFromTop(38));
    panner.removeFromTop(22);
    for (auto& set : controls)
        set->layoutMotion(panner);

    auto trig = sectionTrigger.reduced(14, 12);
    trig.removeFromTop(34);
    const auto triggerRow = trig.removeFromTop(30);
    trig.removeFromTop(8);
    auto knobStrip = trig.withSizeKeepingCentre(juce::jmin(260, trig.getWidth()), trig.getHeight());
    const auto sensSlot = knobStrip.removeFromLeft(knobStrip.getWidth() / 2);
    for (auto& set : controls)
    {
        set->trigger.setBounds(triggerRow);
        set->sens.setBounds(sensSlot);
        set->trigHp.setBounds(knobStrip);
    }

    auto space = sectionSpace.reduced(14, 12);
    space.removeFromTop(30);
    sphere.setBounds(space);

    auto dyn = sectionDynamics.reduced(14, 12);
    dyn.removeFromTop(34);
    dynPlace.setBounds(dyn.removeFromTop(30));
    dyn.removeFromTop(8);
    const int dynW = dyn.getWidth() / 4;
    drive.setBounds(dyn.removeFromLeft(dynW));
    character.setBounds(dyn.removeFromLeft(dynW));
    dynHp.setBounds(dyn.removeFromLeft(dynW));
    dynLp.setBounds(dyn);

    auto mixer = sectionMixer.reduced(14, 12);
    mixer.removeFromTop(34);
    auto meters = mixer.removeFromTop(30).reduced(2, 0);
    inMeter.setBounds(meters.removeFromTop(14));
    meters.removeFromTop(2);
    outMeter.setBounds(meters.removeFromTop(14));
    mixer.removeFromTop(8);
    const int mixW = mixer.getWidth() / 6;
    for (auto* k : {&input, &levelP1, &levelP2, &levelDirect, &mix})
        k->setBounds(mixer.removeFromLeft(mixW));
    output.setBounds(mixer);
}

void GyrelEditor::timerCallback()
{
    // Both ticks always run (single |); the sphere repaints only when its picture may change.
    if (sphere.tick(0, processor.posX[0].load(), processor.posY[0].load(), processor.hits[0].load())
        | sphere.tick(1, processor.posX[1].load(), processor.posY[1].load(), processor.hits[1].load()))
        sphere.repaint();

    // Meters jump up at once and fall 1.2 dB a tick; they repaint only when a segment changes.
    const auto follow = [](ui::LevelMeter& meter, float db)
    {
        const float target = meterTarget(db);
        meter.setLevel(meter.level < target ? target : meter.level - 1.2f);
    };
    follow(inMeter, processor.inputDb.load());
    follow(outMeter, processor.outputDb.load());

    const bool linked = showsLinkedPanner();
    controls[tabs.selected == 1 ? 1u : 0u]->update(linked);

    // The trigger subtitle and the linked note follow "link" even when no tab was clicked.
    if (linked != faceplateLinked)
    {
        faceplateLinked = linked;
        repaint();
    }

    // The dynamics stay turnable while OFF; they only fade (an unchanged alpha repaints nothing).
    for (auto* k : {&drive, &character, &dynHp, &dynLp})
        k->setAlpha(static_cast<ob::DynPlace>(dynPlace.selected) == ob::DynPlace::off ? 0.4f : 1.0f);

    // Buttons repaint only when their text really changes.
    compareButton.setButtonText(compareButton.getToggleState() ? "HEARING DRY" : "COMPARE");
    gainMatchButton.setButtonText(gainMatchButton.getToggleState() ? matchText(processor.matchDb.load())
                                                                   : "GAIN MATCH");
}

void GyrelEditor::paint(juce::Graphics& g)
{
    // The controls on the faceplate are not opaque, so each repaint of a meter, knob or button
    // draws the faceplate under it again; a copy of the drawn plate costs a fraction of that.
    const float scale = ui::pixelScale(g);
    const FaceplateKey key{getWidth(), getHeight(), scale, tabs.selected == 1 ? 1 : 0, showsLinkedPanner()};
    if (!(key == faceplateKey))
    {
        faceplate = ui::drawLayer(key.width, key.height, scale,
                                  [&](juce::Graphics& fg) { paintFaceplate(fg, key.shown, key.linked); });
        faceplateKey = key;
    }
    ui::paintLayer(g, faceplate, scale);
}

void GyrelEditor::paintFaceplate(juce::Graphics& g, int shown, bool linked) const
{
    const int w = getWidth(), h = getHeight();
    const float wf = (float) w, hf = (float) h;
    const auto& skin = ui::skinStore();

    const auto plate =
        skin.plateImage.isValid() ? skin.plateImage : art::load(TalvoArt::rack_plate_png, TalvoArt::rack_plate_pngSize);
    art::tile(g, plate, {0.0f, 0.0f, wf, hf}, {-137.0f, -61.0f});

    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0x0DFFFFFF), 0.0f, 0.0f, juce::Colour(0x4C000000), 0.3f * wf, hf, false));
    g.fillRect(0.0f, 0.0f, wf, hf);

    g.setColour(juce::Colour(0x2EFFFFFF));
    g.fillRect(0.0f, 0.0f, wf, 1.5f);
    g.setColour(juce::Colour(0x8C000000));
    g.fillRect(0.0f, hf - 2.0f, wf, 2.0f);
    g.setColour(juce::Colour(0x59000000));
    g.fillRect(0.0f, 0.0f, 1.0f, hf);
    g.fillRect(wf - 1.0f, 0.0f, 1.0f, hf);

    for (const float x : {18.0f, wf - 18.0f})
    {
        ui::rackSlot(g, {x, 30.0f});
        ui::rackSlot(g, {x, hf - 30.0f});
        if (h > 640)
            ui::rackSlot(g, {x, hf / 2.0f});
    }

    const float rowW = (float) juce::jmax(w - 132, 0);
    const auto brandFont = ui::engraved(28.0f, true, 0.14f);
    ui::plateText(g, "TALVO", {66.0f, 10.0f, rowW, 32.0f}, juce::Justification::bottomLeft, brandFont, ui::plateInk());
    const float productX = 66.0f + std::ceil(ui::textWidth(brandFont, "TALVO")) + 14.0f;
    ui::plateText(g, "GYREL", {productX, 10.0f, juce::jmax(66.0f + rowW - productX, 0.0f), 30.0f},
                  juce::Justification::bottomLeft, ui::engraved(17.0f, true, 0.42f), skin.brandInk);
    ui::plateText(g, juce::String("spherical motion panner").toUpperCase(), {66.0f, 46.0f, rowW, 14.0f},
                  juce::Justification::centredLeft, ui::engraved(9.5f, true, 0.3f), ui::plateInkDim());

    ui::paintSection(g, sectionPanner, {}, {}, kP[shown]);
    ui::paintSection(g, sectionTrigger, "TRIGGER", subtitleFor(shown, linked), kTrig);
    ui::paintSection(g, sectionSpace, "SPACE", "you are in the middle", kAccent);
    ui::paintSection(g, sectionDynamics, "DYNAMICS", {}, kDyn);
    ui::paintSection(g, sectionMixer, "MIXER", {}, ui::colours::master);

    if (linked)
    {
        g.setColour(kP[1]);
        g.setFont(ui::uiFont(11.0f, true));
        g.drawText("LINKED - MIRRORS PANNER 1 (unlink with the chain to edit)",
                   juce::Rectangle<int>(sectionPanner.getX() + 18, sectionPanner.getY() + 52,
                                        juce::jmax(sectionPanner.getWidth() - 36, 0), 16),
                   juce::Justification::centred, true);
    }
}
