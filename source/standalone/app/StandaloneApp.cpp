// The Standalone app: JUCE's plug-in holder with a player in front of the plug-in. A file loops
// through it (or the live input, for users who have one), and the player's transport is the
// plug-in's play head, so Sync follows the file as it would a host's song.
#include "standalone/Clip.h"
#include "standalone/FileTransport.h"
#include "standalone/PlayerSettings.h"
#include "standalone/TransportBar.h"
#include "ui/Palette.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <array>

namespace standalone
{
namespace
{
// What the audio callback reads besides the holder's own members. It outlives the holder, whose
// destructor stops the device only after ours has run.
struct Feed
{
    FileTransport transport;
    juce::AudioBuffer<float> fileBuffer;
    std::atomic<bool> liveInput{false};
    std::atomic<bool> ready{false}; // prepared for the running device
};

// The holder starts the device in its constructor, and the callbacks reach our overrides as soon as
// its construction ends; a base constructed before it gives them the feed by then.
struct FeedLink
{
    Feed& feed;
};

// JUCE's holder, with the audio callback replaced: the processor hears the file, or the input as
// the holder would pass it (muted while "input muted" is on), in runs that end where the loop does.
class PlayerHolder final : private FeedLink, public juce::StandalonePluginHolder
{
public:
    PlayerHolder(juce::PropertySet* settingsToUse, Feed& f)
        : FeedLink{f}
        , StandalonePluginHolder(settingsToUse, false)
    {
        // The device started with the base's callback; until the feed is ready, ours acts as it did.
        if (auto* device = deviceManager.getCurrentAudioDevice())
        {
            feed.fileBuffer.setSize(2, device->getCurrentBufferSizeSamples());
            feed.transport.prepare(device->getCurrentSampleRate());
        }
        feed.ready.store(true);
        processor->setPlayHead(&feed.transport);
    }

    [[nodiscard]] double deviceRate()
    {
        auto* device = deviceManager.getCurrentAudioDevice();
        return device != nullptr ? device->getCurrentSampleRate() : 0.0;
    }

private:
    static constexpr int kMaxChannels = 16;

    void audioDeviceAboutToStart(juce::AudioIODevice* device) override
    {
        const int block = device->getCurrentBufferSizeSamples();
        emptyBuffer.setSize(device->getActiveInputChannels().countNumberOfSetBits(), block);
        emptyBuffer.clear();
        feed.fileBuffer.setSize(2, block);
        feed.fileBuffer.clear();
        feed.transport.prepare(device->getCurrentSampleRate());
        player.audioDeviceAboutToStart(device);
        player.setMidiOutput(deviceManager.getDefaultMidiOutput());
    }

    void audioDeviceStopped() override
    {
        player.setMidiOutput(nullptr);
        player.audioDeviceStopped();
        emptyBuffer.setSize(0, 0);
    }

    void audioDeviceIOCallbackWithContext(const float* const* in, int numIn, float* const* out, int numOut, int n,
                                          const juce::AudioIODeviceCallbackContext& context) override
    {
        numIn = juce::jmin(numIn, kMaxChannels, emptyBuffer.getNumChannels());
        numOut = juce::jmin(numOut, kMaxChannels);
        const bool mute = muteInput.load();
        const bool live = feed.liveInput.load() || !feed.ready.load();
        auto& file = feed.fileBuffer;
        std::array<const float*, kMaxChannels> ins{};
        std::array<float*, kMaxChannels> outs{};
        for (int done = 0; done < n;)
        {
            const int want = juce::jmin(n - done, file.getNumSamples());
            if (want <= 0 && !live) // no room for the file: silence rather than what the device left
            {
                for (int ch = 0; ch < numOut; ++ch)
                    juce::FloatVectorOperations::clear(out[ch] + done, n - done);
                break;
            }
            const int count = live && want <= 0
                                  ? n - done
                                  : feed.transport.render(file.getWritePointer(0), file.getWritePointer(1), want);
            const float* const* source = file.getArrayOfReadPointers();
            int sources = 2;
            if (live)
            {
                if (mute)
                    emptyBuffer.clear();
                for (int ch = 0; ch < numIn; ++ch)
                    ins[(size_t) ch] = mute ? emptyBuffer.getReadPointer(ch) : in[ch] + done;
                source = ins.data();
                sources = numIn;
            }
            for (int ch = 0; ch < numOut; ++ch)
                outs[(size_t) ch] = out[ch] + done;
            player.audioDeviceIOCallbackWithContext(source, sources, outs.data(), numOut, count, context);
            done += count;
        }
    }
};

bool isAudioFileName(const juce::String& path)
{
    return juce::File(path).hasFileExtension("wav;wave;aif;aiff;aifc;flac;ogg;oga;bwf;rf64");
}

// The window's content: the transport bar above the plug-in's editor, which stays as in the hosts.
class MainContent final : public juce::Component, public juce::FileDragAndDropTarget, private juce::Timer
{
public:
    MainContent(juce::PropertySet& settingsToUse)
        : settings(settingsToUse)
        , holder(&settings, feed)
        , bar(holder.getMuteInputValue())
    {
        addAndMakeVisible(bar);
        if (auto* processor = holder.processor.get())
        {
            editor.reset(processor->hasEditor() ? processor->createEditorIfNeeded()
                                                : new juce::GenericAudioProcessorEditor(*processor));
            addAndMakeVisible(editor.get());
        }

        const auto remembered = readPlayerSettings(settings);
        feed.transport.setBpm(remembered.bpm);
        feed.liveInput.store(remembered.liveInput);
        bar.setBpm(feed.transport.getBpm());
        bar.setLiveInput(remembered.liveInput);
        bar.setLooping(feed.transport.isLooping());

        bar.onOpen = [this] { chooseFile(); };
        bar.onSettings = [this] { holder.showAudioSettingsDialog(); };
        bar.onPlay = [this](bool play)
        {
            if (play && !feed.transport.isPlaying())
                feed.transport.rewind();
            feed.transport.setPlaying(play);
        };
        bar.onLoop = [this](bool loop) { feed.transport.setLooping(loop); };
        bar.onBpm = [this](double bpm)
        {
            feed.transport.setBpm(bpm);
            remember();
        };
        bar.onLiveInput = [this](bool live)
        {
            feed.liveInput.store(live);
            remember();
        };

        fitToEditor();
        if (remembered.file != juce::File())
            load(remembered.file);
        startTimer(100);
    }

    ~MainContent() override
    {
        stopTimer();
        loader.removeAllJobs(true, 10000);
        remember();
        holder.stopPlaying();
        if (editor != nullptr)
            holder.processor->editorBeingDeleted(editor.get());
        editor = nullptr;
    }

    PlayerHolder& getHolder() noexcept { return holder; }

    void resized() override
    {
        auto r = getLocalBounds();
        bar.setBounds(r.removeFromTop(TransportBar::kHeight));
        // The editor may be scaled by a transform: its position is in its own, unscaled units.
        if (editor != nullptr)
            editor->setTopLeftPosition(
                r.getTopLeft().toFloat().transformedBy(editor->getTransform().inverted()).roundToInt());
    }

    void childBoundsChanged(Component* child) override
    {
        if (child == editor.get())
            fitToEditor();
    }

    bool isInterestedInFileDrag(const juce::StringArray& files) override
    {
        return files.size() == 1 && isAudioFileName(files[0]);
    }

    void filesDropped(const juce::StringArray& files, int, int) override
    {
        if (!files.isEmpty())
            load(juce::File(files[0]));
    }

private:
    void fitToEditor()
    {
        // What the editor covers here, after its scale.
        const auto shown =
            editor != nullptr ? getLocalArea(editor.get(), editor->getLocalBounds()) : juce::Rectangle<int>();
        setSize(juce::jmax(shown.getWidth(), 900), TransportBar::kHeight + shown.getHeight());
    }

    void chooseFile()
    {
        const auto start = current.exists() ? current : juce::File::getSpecialLocation(juce::File::userMusicDirectory);
        chooser = std::make_unique<juce::FileChooser>("Open an audio file to play", start,
                                                      "*.wav;*.wave;*.aif;*.aiff;*.aifc;*.flac;*.ogg;*.oga");
        chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                             [this](const juce::FileChooser& fc)
                             {
                                 const auto picked = fc.getResult();
                                 if (picked != juce::File())
                                     load(picked);
                             });
    }

    // Decodes and resamples on the loader's thread; the result comes back on the message thread.
    void load(const juce::File& file)
    {
        const double rate = holder.deviceRate();
        wanted = file;
        loadedRate = rate;
        bar.showFile("Loading " + file.getFileName() + "...");
        const int ticket = ++loadTicket;
        juce::Component::SafePointer<MainContent> self(this);
        loader.addJob(
            [self, file, rate, ticket]
            {
                auto result = std::make_shared<LoadResult>(loadClip(file, rate));
                juce::MessageManager::callAsync(
                    [self, result, ticket]
                    {
                        if (self != nullptr && ticket == self->loadTicket)
                            self->loaded(std::move(*result));
                    });
            });
    }

    void loaded(LoadResult result)
    {
        if (result.clip == nullptr)
        {
            wanted = current; // a file that fails is not asked for at the next start
            bar.showProblem(result.error);
            remember();
            return;
        }
        current = result.clip->file;
        bar.showFile(current.getFileName());
        feed.transport.setClip(std::move(result.clip));
        feed.transport.setPlaying(true); // a file opened is a file to hear
        remember();
    }

    void remember() { writePlayerSettings(settings, {wanted, feed.transport.getBpm(), feed.liveInput.load()}); }

    void timerCallback() override
    {
        feed.transport.releaseRetired();
        bar.setPlaying(feed.transport.isPlaying());
        // A new device rate needs the file resampled again.
        const double rate = holder.deviceRate();
        if (wanted != juce::File() && rate > 0.0 && rate != loadedRate)
            load(wanted);
    }

    juce::PropertySet& settings;
    Feed feed; // before the holder, which the audio callback reaches it through
    PlayerHolder holder;
    TransportBar bar;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::ThreadPool loader{1};
    juce::File wanted, current; // the file asked for, and the one playing
    double loadedRate = 0.0;    // the device rate the last load was for
    int loadTicket = 0;
};

class MainWindow final : public juce::DocumentWindow
{
public:
    MainWindow(const juce::String& name, juce::PropertySet& settings)
        : DocumentWindow(name, ui::colours::appFrame, DocumentWindow::minimiseButton | DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar(true);
        auto* content = new MainContent(settings);
        setContentOwned(content, true);
        const int x = settings.getIntValue("windowX", -100000), y = settings.getIntValue("windowY", -100000);
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        if (area.contains(x, y))
            setTopLeftPosition(x, y);
        else
            centreWithSize(getWidth(), getHeight());
        windowSettings = &settings;
    }

    ~MainWindow() override
    {
        windowSettings->setValue("windowX", getX());
        windowSettings->setValue("windowY", getY());
        clearContentComponent();
    }

    MainContent& content() { return *static_cast<MainContent*>(getContentComponent()); }

    void closeButtonPressed() override
    {
        content().getHolder().savePluginState();
        juce::JUCEApplicationBase::quit();
    }

private:
    juce::PropertySet* windowSettings = nullptr;
};

class StandaloneApp final : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
#endif
        properties.setStorageParameters(options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String&) override
    {
        window = std::make_unique<MainWindow>(getApplicationName(), *properties.getUserSettings());
        window->setVisible(true);
    }

    void shutdown() override
    {
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->content().getHolder().savePluginState();
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay(100,
                                        []
                                        {
                                            if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                app->systemRequestedQuit();
                                        });
        else
            quit();
    }

private:
    juce::ApplicationProperties properties;
    std::unique_ptr<MainWindow> window;
};
} // namespace
} // namespace standalone

juce::JUCEApplicationBase* juce_CreateApplication() { return new standalone::StandaloneApp(); }
