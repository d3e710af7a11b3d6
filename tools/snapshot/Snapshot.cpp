// Renders the editor to PNG files in the states worth looking at: gyrel_snapshot OUTPUT_FOLDER [REFERENCE_FOLDER].
// Audio runs through processBlock and the editor's timer is ticked by hand, 33 ms of audio per tick,
// so the sphere shows what a playing plug-in shows. Needs a display for the preset list: run under xvfb-run.
// With a reference folder, each picture must match the one of the same name there pixel for pixel; a
// picture that does not leaves editor-NAME-diff.png beside it, the differing pixels in red.
#include "editor/GyrelEditor.h"
#include "presets/UserPresets.h"
#include "processor/GyrelProcessor.h"

#include <X11/Xlib.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <set>

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

struct Shot
{
    const char* name;
    Settings settings;
    int selectedPanner = 0;
    double audioSeconds = 0.5;
    bool waitForHit = false; // stop a few ticks after a detected hit, so its flash ring shows
    bool openPresetList = false;
    bool userPresets = false; // a few of the user's own presets, one of them current
    int scale = 100;          // the window's size in percent
};

void apply(GyrelProcessor& p, const Settings& settings)
{
    for (const auto& [id, v] : settings)
        params::setPlain(p.apvts, id, v);
}

// A tone with a hit every half second: enough for meters, trails and the hit detector.
class Drums
{
public:
    void fill(juce::AudioBuffer<float>& io)
    {
        for (int i = 0; i < io.getNumSamples(); ++i, ++n)
        {
            const long inBeat = n % 24000;
            const float env = inBeat < 2400 ? 1.0f - (float) inBeat / 2400.0f : 0.0f;
            const float v = 0.15f * std::sin(0.02f * (float) n) + 0.8f * env * std::sin(0.3f * (float) n);
            for (int ch = 0; ch < io.getNumChannels(); ++ch)
                io.setSample(ch, i, v);
        }
    }

private:
    long n = 0;
};

void tick(juce::AudioProcessorEditor& editor)
{
    if (auto* timer = dynamic_cast<juce::Timer*>(&editor))
        timer->timerCallback();
}

// Opens the preset list the way a click in the middle of the preset display does.
juce::Component* openPresetList(juce::AudioProcessorEditor& editor)
{
    auto* gyrel = dynamic_cast<GyrelEditor*>(&editor);
    if (gyrel == nullptr || gyrel->header.presetBar == nullptr)
        return nullptr;
    const auto& display = *gyrel->header.presetBar;
    const auto centre = editor.getLocalArea(&display, display.getLocalBounds()).getCentre();
    auto* bar = editor.getComponentAt(centre);
    if (bar == nullptr || bar == &editor)
        return nullptr;
    const auto before = juce::Desktop::getInstance().getNumComponents();
    const auto pos = bar->getLocalPoint(&editor, centre).toFloat();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), pos, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, bar, bar, now, pos, now, 1, false);
    bar->mouseDown(click);
    auto& desktop = juce::Desktop::getInstance();
    return desktop.getNumComponents() > before ? desktop.getComponent(desktop.getNumComponents() - 1) : nullptr;
}

int distinctColours(const juce::Image& image)
{
    std::set<juce::uint32> seen;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            seen.insert(image.getPixelAt(x, y).getARGB());
    return (int) seen.size();
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}

// Saves a few user presets (and one file that is not a preset) and loads one of them.
void addUserPresets(GyrelProcessor& current)
{
    const presets::UserPresets store;
    const std::vector<std::pair<const char*, Settings>> saved{
        {"Big Room Swirl", {{"p1_path", 1.0f}, {"p1_distance", 60.0f}}},
        {"Lead Vox Slow Drift", {{"p1_path", 3.0f}, {"p1_mode", 1.0f}, {"p1_rate", 0.1f}, {"p1_width", 40.0f}}},
        {"Snare Flam Ping", {{"p1_trigger", 2.0f}, {"p1_width", 100.0f}}},
    };
    for (const auto& [name, settings] : saved)
    {
        GyrelProcessor p;
        apply(p, settings);
        juce::MemoryBlock state;
        p.getStateInformation(state);
        if (const auto error = store.save(name, state); error.isNotEmpty())
            std::cerr << error << "\n";
    }
    store.fileFor("Old Export").replaceWithText("not a preset");
    current.bank.loadUser(store.read(juce::String("Lead Vox Slow Drift")).preset);
}

// Compares the written picture with the reference of the same name, both as read back from PNG.
bool matchesReference(const juce::File& written, const juce::File& referenceFolder)
{
    const auto referenceFile = referenceFolder.getChildFile(written.getFileName());
    const auto diffFile = written.getSiblingFile(written.getFileNameWithoutExtension() + "-diff.png");
    diffFile.deleteFile(); // a diff left by an earlier run would describe pictures that are gone
    const auto reference = juce::ImageFileFormat::loadFrom(referenceFile);
    const auto image = juce::ImageFileFormat::loadFrom(written);
    if (!reference.isValid())
    {
        std::cerr << "no reference " << referenceFile.getFullPathName() << "\n";
        return false;
    }
    if (reference.getBounds() != image.getBounds())
    {
        std::cerr << written.getFileName() << ": " << image.getWidth() << " x " << image.getHeight()
                  << ", the reference is " << reference.getWidth() << " x " << reference.getHeight() << "\n";
        return false;
    }

    // The reference faded, the differing pixels in red.
    juce::Image diff(juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    long differing = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto want = reference.getPixelAt(x, y);
            const bool same = image.getPixelAt(x, y).getARGB() == want.getARGB();
            differing += same ? 0 : 1;
            diff.setPixelAt(x, y, same ? want.withMultipliedBrightness(0.3f) : juce::Colours::red);
        }
    if (differing == 0)
        return true;

    writePng(diff, diffFile);
    std::cerr << written.getFileName() << ": " << differing << " pixels differ from " << referenceFile.getFullPathName()
              << " (diff: " << diffFile.getFullPathName() << ")\n";
    return false;
}

bool render(const Shot& shot, const juce::File& folder, const juce::File& referenceFolder)
{
    GyrelProcessor p;
    if (shot.userPresets)
        addUserPresets(p);
    apply(p, shot.settings);
    p.selectedPanner = shot.selectedPanner;
    p.windowScale = shot.scale;
    constexpr int block = 528; // three blocks per 33 ms tick at 48 kHz
    p.prepareToPlay(48000.0, block);
    std::unique_ptr<juce::AudioProcessorEditor> editor(p.createEditor());

    juce::AudioBuffer<float> io(2, block);
    juce::MidiBuffer midi;
    Drums drums;
    const int ticks = (int) std::lround(shot.audioSeconds / 0.033);
    int lastHitTick = -100;
    for (int t = 0; t < ticks || (shot.waitForHit && t - lastHitTick != 3 && t < ticks + 60); ++t)
    {
        const int hitsBefore = p.hits[0].load() + p.hits[1].load();
        for (int b = 0; b < 3; ++b)
        {
            drums.fill(io);
            p.processBlock(io, midi);
        }
        if (p.hits[0].load() + p.hits[1].load() != hitsBefore)
            lastHitTick = t;
        tick(*editor);
    }

    std::unique_ptr<juce::DocumentWindow> window;
    juce::Component* menu = nullptr;
    if (shot.openPresetList)
    {
        window = std::make_unique<juce::DocumentWindow>("TALVO Gyrel", juce::Colours::black, 0);
        window->setUsingNativeTitleBar(true);
        window->setContentNonOwned(editor.get(), true);
        window->setTopLeftPosition(0, 0);
        window->setVisible(true);
        menu = openPresetList(*editor);
        if (menu == nullptr)
        {
            std::cerr << shot.name << ": no preset list opened\n";
            return false;
        }
    }

    // Drawn through the editor's own transform (its window size), as a host's frame shows it.
    juce::Component frame;
    if (window == nullptr)
    {
        frame.addAndMakeVisible(*editor);
        frame.setBounds(frame.getLocalArea(editor.get(), editor->getLocalBounds()));
    }
    auto image = window == nullptr ? frame.createComponentSnapshot(frame.getLocalBounds(), true, 1.0f)
                                   : editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    frame.removeChildComponent(editor.get());
    if (menu != nullptr)
    {
        // The list is a window of its own that may reach below the editor: widen the picture to hold
        // both, and draw the list where it sits.
        const auto at = menu->getScreenPosition() - editor->getScreenPosition();
        const auto all = image.getBounds().getUnion(menu->getLocalBounds() + at);
        juce::Image both(juce::Image::ARGB, all.getRight(), all.getBottom(), true);
        {
            juce::Graphics g(both);
            g.drawImageAt(image, 0, 0);
            g.drawImageAt(menu->createComponentSnapshot(menu->getLocalBounds(), true, 1.0f), at.x, at.y);
        }
        image = both;
        juce::PopupMenu::dismissAllActiveMenus();
    }
    if (window != nullptr)
        window->clearContentComponent();
    editor.reset();

    // A snapshot of a window that failed to draw is one or two flat colours.
    if (distinctColours(image) < 64)
    {
        std::cerr << shot.name << ": the editor drew nothing\n";
        return false;
    }
    const auto file = folder.getChildFile(juce::String("editor-") + shot.name + ".png");
    if (!writePng(image, file))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    std::cout << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    // Other sizes are for looking at: their references would weigh megabytes each, and the window
    // size tests pin where everything lands at every size.
    return referenceFolder == juce::File() || shot.scale != 100 || matchesReference(file, referenceFolder);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: gyrel_snapshot OUTPUT_FOLDER [REFERENCE_FOLDER]\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    // Xlib's default handler ends the process on errors a bare X server provokes (no window manager);
    // JUCE installs a tolerant one only in its own apps.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    folder.createDirectory();
    const auto referenceFolder =
        argc > 2 ? juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]) : juce::File();
    // The user's own presets stay out of the pictures: a data folder of our own, removed at the end.
    const juce::TemporaryFile dataHome;
    dataHome.getFile().createDirectory();
    setenv("XDG_DATA_HOME", dataHome.getFile().getFullPathName().toRawUTF8(), 1);

    const std::vector<Shot> shots{
        {"defaults", {}},
        {"panner2-linked", {{"link", 1.0f}, {"level_p2", 0.0f}}, 1},
        {"manual", {{"p1_mode", 3.0f}, {"p1_center", -40.0f}, {"p1_front_back", -50.0f}}},
        {"ab-trigger", {{"p1_trigger", 2.0f}}},
        {"dynamics", {{"dyn_place", 3.0f}, {"drive", 12.0f}}, 0, 1.0},
        {"both-panners",
         {{"level_p2", 0.0f}, {"p1_trigger", 1.0f}, {"p2_trigger", 1.0f}, {"level_direct", -12.0f}},
         0,
         3.0,
         true},
        {"preset-list", {}, 0, 0.3, false, true},
        {"preset-list-user", {}, 0, 0.3, false, true, true},
        {"scale-75", {}, 0, 0.5, false, false, false, 75},
        {"scale-200",
         {{"level_p2", 0.0f}, {"p1_trigger", 1.0f}, {"p2_trigger", 1.0f}, {"level_direct", -12.0f}},
         1,
         3.0,
         true,
         false,
         false,
         200},
    };
    bool ok = true;
    for (const auto& shot : shots)
        ok = render(shot, folder, referenceFolder) && ok;
    dataHome.getFile().deleteRecursively();
    return ok ? 0 : 1;
}
