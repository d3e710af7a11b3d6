/*
 * Builds, lays out and updates the strip of player controls. A user's action runs a widget's
 * handler, which updates the bar where needed and then calls the matching on... callback, if one
 * is set. The setters go the other way and change widgets with dontSendNotification, so state
 * shown by the app does not come back to it as a user's action. The mute warning depends on both
 * the chosen input and the shared mute value, so a change of either leads to updateMuteWarning().
 */
#include "TransportBar.h"

#include "FileTransport.h"
#include "PlayerSettings.h"
#include "ui/Palette.h"

namespace standalone
{
namespace
{
const juce::Colour& kBarColour = ui::colours::appFrame;
const juce::Colour& kTextColour = ui::colours::text;
const juce::Colour& kDimColour = ui::colours::dim;
const juce::Colour& kProblemColour = ui::colours::compare;
// ComboBox item ids must not be 0, which JUCE keeps for "nothing selected".
constexpr int kFileItem = 1, kLiveItem = 2;
} // namespace

TransportBar::TransportBar(juce::Value& muteInput)
    : bpm(FileTransport::kDefaultBpm)
{
    // Shares the app's value instead of copying it: a change made elsewhere reaches
    // valueChanged(), and the unmute button writes straight through.
    muted.referTo(muteInput);
    muted.addListener(this);

    for (auto* b : {&open, &play, &loop, &settings, &unmute})
        addAndMakeVisible(b);
    for (auto* b : {&play, &loop})
    {
        // The button flips its own state before onClick runs, so the handlers below read the new
        // state.
        b->setClickingTogglesState(true);
        b->setColour(juce::TextButton::buttonOnColourId, kAccent.withMultipliedBrightness(0.55f));
    }
    loop.setToggleState(true, juce::dontSendNotification);
    open.onClick = [this]
    {
        if (onOpen)
            onOpen();
    };
    settings.onClick = [this]
    {
        if (onSettings)
            onSettings();
    };
    play.onClick = [this]
    {
        setPlaying(play.getToggleState());
        if (onPlay)
            onPlay(play.getToggleState());
    };
    loop.onClick = [this]
    {
        if (onLoop)
            onLoop(loop.getToggleState());
    };
    unmute.onClick = [this]
    {
        muted.setValue(false);
        // A Value tells its listeners later, through the message loop; this hides the warning at
        // once.
        updateMuteWarning();
    };

    for (auto* l : {&fileLabel, &tempoCaption, &bpmCaption, &inputCaption, &muteWarning})
    {
        addAndMakeVisible(l);
        l->setColour(juce::Label::textColourId, kTextColour);
    }
    tempoCaption.setJustificationType(juce::Justification::centredRight);
    inputCaption.setJustificationType(juce::Justification::centredRight);
    muteWarning.setColour(juce::Label::textColourId, kProblemColour);

    addAndMakeVisible(tempo);
    tempo.setEditable(true);
    tempo.setJustificationType(juce::Justification::centred);
    tempo.setColour(juce::Label::outlineColourId, kDimColour);
    tempo.setColour(juce::Label::textColourId, kTextColour);
    tempo.setText(bpmToText(bpm), juce::dontSendNotification);
    tempo.onTextChange = [this]
    {
        // Typing "500" gives 300, which is shown and reported. Text that is no number gives the
        // old bpm, so nothing is reported. The callback gets the member, not typed, because
        // setBpm() may have rounded it.
        const double typed = bpmFromText(tempo.getText(), bpm);
        const bool changed = typed != bpm;
        setBpm(typed); // garbage shows the last tempo again
        if (changed && onBpm)
            onBpm(bpm);
    };

    addAndMakeVisible(input);
    input.addItem("File", kFileItem);
    input.addItem("Live input", kLiveItem);
    input.setSelectedId(kFileItem, juce::dontSendNotification);
    input.onChange = [this]
    {
        updateMuteWarning();
        if (onLiveInput)
            onLiveInput(input.getSelectedId() == kLiveItem);
    };

    showFile({});
    // addAndMakeVisible() above has shown the warning and its button; this hides them again while
    // "File" is selected.
    updateMuteWarning();
}

TransportBar::~TransportBar() { muted.removeListener(this); }

void TransportBar::setPlaying(bool playing)
{
    play.setToggleState(playing, juce::dontSendNotification);
    play.setButtonText(playing ? "Stop" : "Play");
}

void TransportBar::setLooping(bool looping) { loop.setToggleState(looping, juce::dontSendNotification); }

void TransportBar::setBpm(double newBpm)
{
    // The trip through text rounds to two decimals and applies the limits, so getBpm() agrees with
    // the box: 92.456 becomes 92.46 in both.
    bpm = bpmFromText(bpmToText(newBpm), bpm);
    tempo.setText(bpmToText(bpm), juce::dontSendNotification);
}

void TransportBar::setLiveInput(bool live)
{
    input.setSelectedId(live ? kLiveItem : kFileItem, juce::dontSendNotification);
    // The silent selection above does not run input.onChange, so the warning has to be updated
    // here.
    updateMuteWarning();
}

void TransportBar::showFile(const juce::String& name)
{
    problem = false;
    fileLabel.setColour(juce::Label::textColourId, name.isEmpty() ? kDimColour : kTextColour);
    fileLabel.setText(name.isEmpty() ? "No file: open one or drop it here" : name, juce::dontSendNotification);
}

void TransportBar::showProblem(const juce::String& message)
{
    problem = true;
    fileLabel.setColour(juce::Label::textColourId, kProblemColour);
    fileLabel.setText(message, juce::dontSendNotification);
}

void TransportBar::valueChanged(juce::Value&) { updateMuteWarning(); }

void TransportBar::updateMuteWarning()
{
    const bool show = input.getSelectedId() == kLiveItem && (bool) muted.getValue();
    muteWarning.setVisible(show);
    unmute.setVisible(show);
    // The warning and its button take room from the other widgets, so showing or hiding them needs
    // a new layout.
    resized();
}

void TransportBar::paint(juce::Graphics& g)
{
    g.fillAll(kBarColour);
    g.setColour(kBarColour.brighter(0.15f));
    g.fillRect(getLocalBounds().removeFromBottom(1));
}

void TransportBar::resized()
{
    auto r = getLocalBounds().reduced(8, 6);
    // Cuts a widget's width and the gap after it off the left of r, which is captured by reference
    // so that each call starts where the last one ended.
    const auto take = [&r](juce::Component& c, int width, int gap = 6)
    {
        c.setBounds(r.removeFromLeft(width));
        r.removeFromLeft(gap);
    };
    take(open, 80);
    take(play, 64);
    take(loop, 56, 14);

    settings.setBounds(r.removeFromRight(130));
    r.removeFromRight(14);
    // Placed from the right edge inwards, so the order of these cuts is the order on screen,
    // reversed. Hidden, the pair takes no width.
    if (muteWarning.isVisible())
    {
        unmute.setBounds(r.removeFromRight(100));
        r.removeFromRight(6);
        muteWarning.setBounds(r.removeFromRight(280));
        r.removeFromRight(8);
    }
    input.setBounds(r.removeFromRight(110));
    inputCaption.setBounds(r.removeFromRight(50));
    r.removeFromRight(10);
    bpmCaption.setBounds(r.removeFromRight(36));
    tempo.setBounds(r.removeFromRight(56));
    tempoCaption.setBounds(r.removeFromRight(56));
    r.removeFromRight(10);
    // The file's name gets what is left: 186 pixels in a bar 900 wide without the warning.
    fileLabel.setBounds(r);
}
} // namespace standalone
