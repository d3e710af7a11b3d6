#include "editor/GyrelEditor.h"

#include "processor/GyrelProcessor.h"
#include "ui/Art.h"
#include "ui/Fill.h"
#include "ui/Layer.h"
#include "ui/Painters.h"
#include "ui/Palette.h"
#include "ui/Skin.h"

#include <TalvoArt.h>

namespace
{
constexpr int kWidth = 1472;
constexpr int kHeight = 730;
} // namespace

GyrelEditor::GyrelEditor(GyrelProcessor& p)
    : juce::AudioProcessorEditor(p)
    , processor(p)
    , header(p.apvts, p.bank)
    , panner(p.apvts)
    , space(p.apvts, p)
    , dynamics(p.apvts)
    , mixer(p.apvts)
{
    ui::installEditorSkin();
    setLookAndFeel(&look);

    for (auto& set : panner.controls)
        trigger.hold(*set);
    for (auto* section : sections())
        addAndMakeVisible(section);

    // Every child's mouse-enter comes here too, so the tooltips start wherever the mouse comes in.
    addMouseListener(this, true);

    space.sphere.selectedPanner = [this] { return panner.tabs.selected; };
    panner.tabs.onSelect = [this](int index) { select(index); };

    // Only an explicit 1 shows Panner 2; anything else the processor holds falls back to Panner 1.
    select(processor.selectedPanner == 1 ? 1 : 0);

    setResizable(false, false);
    setSize(kWidth, kHeight);
    scale = std::make_unique<EditorScale>(*this, processor.windowScale);

    timerCallback();
    startTimer(33);
}

void GyrelEditor::onRefresh()
{
    // The refresh has arrived: it drives the ticks from now on.
    if (isTimerRunning())
        stopTimer();
    if (const double now = juce::Time::getMillisecondCounterHiRes(); now - lastTickMs >= kTickMs)
    {
        lastTickMs = now;
        timerCallback();
    }
}

GyrelEditor::~GyrelEditor()
{
    juce::PopupMenu::dismissAllActiveMenus();
    stopTimer();
    removeMouseListener(this);
    setLookAndFeel(nullptr);
}

void GyrelEditor::setScaleFactor(float hostScale)
{
    if (scale != nullptr)
        scale->setHostScale(hostScale);
    else
        juce::AudioProcessorEditor::setScaleFactor(hostScale);
}

std::array<Section*, 6> GyrelEditor::sections() noexcept
{
    return {&header, &panner, &trigger, &space, &dynamics, &mixer};
}

bool GyrelEditor::linkOn() const
{
    // The raw value is a float, so the switch counts as on above 0.5. The ID must exist in the
    // parameter tree, because JUCE returns null for an unknown one.
    return processor.apvts.getRawParameterValue(params::id(params::GlobalParam::link))->load() > 0.5f;
}

bool GyrelEditor::showsLinkedPanner() const { return panner.tabs.selected == 1 && linkOn(); }

ShownPanner GyrelEditor::shownPanner() const { return {panner.tabs.selected == 1 ? 1 : 0, showsLinkedPanner()}; }

juce::String GyrelEditor::triggerSubtitle() const { return trigger.subtitleFor(shownPanner()); }

void GyrelEditor::select(int index)
{
    // Out-of-range requests go to the nearest panner: -1 shows Panner 1, 5 shows Panner 2. Storing
    // the link state here as well keeps the next tick from repainting the same change again.
    index = juce::jlimit(0, 1, index);
    processor.selectedPanner = index;
    faceplateLinked = index == 1 && linkOn();
    panner.show(index, faceplateLinked);
    repaint();
}

void GyrelEditor::resized()
{
    // At 1472 x 730 the body is 1360 x 636. The left column is 520 wide, with 440 for the panner
    // and 184 for the trigger; the right is 828 wide, with 410 for the space section above a 214
    // strip split into 350 and 466.
    auto bounds = getLocalBounds();
    header.setBounds(bounds.removeFromTop(68));

    auto body = bounds.reduced(56, 0).withTrimmedTop(6).withTrimmedBottom(20);
    constexpr int gap = 12;
    auto left = body.removeFromLeft(520);
    body.removeFromLeft(gap);
    panner.setBounds(left.removeFromTop(440));
    left.removeFromTop(gap);
    trigger.setBounds(left);

    auto strip = body.removeFromBottom(214);
    body.removeFromBottom(gap);
    space.setBounds(body);
    dynamics.setBounds(strip.removeFromLeft(350));
    strip.removeFromLeft(gap);
    mixer.setBounds(strip);
}

void GyrelEditor::mouseEnter(const juce::MouseEvent&)
{
    if (tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow>(this, 600);
}

void GyrelEditor::timerCallback()
{
    // Once the mouse has left the window the tooltips stop (the component under the mouse is
    // known without asking where the mouse is).
    if (tooltipWindow != nullptr)
        if (auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
            under != this && !isParentOf(under))
            tooltipWindow.reset();

    // The sphere repaints only when its picture may change, and only the parts that do.
    auto& sphere = space.sphere;
    for (int i = 0; i < 2; ++i)
        sphere.advance(i, processor.posX[i].load(), processor.posY[i].load(), processor.hits[i].load());
    for (const auto& area : sphere.changedAreas())
        sphere.repaint(area);

    mixer.showLevels(processor.inputDb.load(), processor.outputDb.load());

    const bool linked = showsLinkedPanner();
    panner.update(linked);

    // The trigger subtitle and the linked note follow "link" even when no tab was clicked.
    if (linked != faceplateLinked)
    {
        faceplateLinked = linked;
        repaint();
    }

    dynamics.update();
    header.update(processor.matchDb.load());
    if (scale != nullptr)
        scale->followSession();
}

void GyrelEditor::paint(juce::Graphics& g)
{
    // The controls on the faceplate are not opaque, so each repaint of a meter, knob or button
    // draws the faceplate under it again; a copy of the drawn plate costs a fraction of that.
    const float scale = ui::pixelScale(g);
    const FaceplateKey key{getWidth(), getHeight(), scale, shownPanner()};
    if (!(key == faceplateKey))
    {
        faceplate =
            ui::drawLayer(key.width, key.height, scale,
                          [&](juce::Graphics& fg, juce::Image& layer) { paintFaceplate(fg, layer, key.shown); });
        faceplateKey = key;
    }
    ui::paintLayer(g, faceplate, scale);
}

void GyrelEditor::paintFaceplate(juce::Graphics& g, juce::Image& layer, const ShownPanner& shown)
{
    const int w = getWidth(), h = getHeight();
    const float wf = (float) w, hf = (float) h;
    const auto& skin = ui::skinStore();

    // JUCE never shows the faceplate under an opaque child, so none of it is drawn there; a
    // margin keeps the edge pixels that a fractional scale shares between the two.
    juce::Rectangle<int> hidden;
    if (const auto& sphere = space.sphere; sphere.isOpaque() && sphere.isVisible())
        hidden = getLocalArea(&sphere, sphere.getLocalBounds()).reduced(2);
    if (!hidden.isEmpty())
        g.excludeClipRegion(hidden);

    const auto plate =
        skin.plateImage.isValid() ? skin.plateImage : art::load(TalvoArt::rack_plate_png, TalvoArt::rack_plate_pngSize);
    art::tile(g, plate, {0.0f, 0.0f, wf, hf}, {-137.0f, -61.0f});

    // At a whole number of pixels per unit the sheen covers each pixel wholly, and the direct
    // blend gives the renderer's pixels in a fraction of its time.
    const juce::ColourGradient sheen(ui::colours::sheen, 0.0f, 0.0f, ui::colours::plateShade, 0.3f * wf, hf, false);
    if (const int s = ui::wholeLayerScale(g, layer, w, h); s > 0)
    {
        juce::RectangleList<int> area(layer.getBounds());
        area.subtract(hidden * s);
        ui::blendLinearGradient(layer, sheen, s, area);
    }
    else
    {
        g.setGradientFill(sheen);
        g.fillRect(0.0f, 0.0f, wf, hf);
    }

    g.setColour(ui::colours::plateEdge);
    g.fillRect(0.0f, 0.0f, wf, 1.5f);
    g.setColour(ui::colours::shadow);
    g.fillRect(0.0f, hf - 2.0f, wf, 2.0f);
    g.setColour(ui::colours::recess);
    g.fillRect(0.0f, 0.0f, 1.0f, hf);
    g.fillRect(wf - 1.0f, 0.0f, 1.0f, hf);

    for (const float x : {18.0f, wf - 18.0f})
    {
        ui::rackSlot(g, {x, 30.0f});
        ui::rackSlot(g, {x, hf - 30.0f});
        if (h > 640)
            ui::rackSlot(g, {x, hf / 2.0f});
    }

    for (auto* section : sections())
        section->paintFace(g, shown);
}
