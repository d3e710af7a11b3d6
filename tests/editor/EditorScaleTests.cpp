// The window's size: the menu (right-click on the faceplate or the header button) and Ctrl + / -
// size the window as a host measures it; the host's display scale multiplies the user's step; the
// step is kept in the session and for new windows; and at every size each click lands on the
// control shown under it.
#include "EditorTestSupport.h"
#include "editor/Settings.h"
#include "support/ScopedEnv.h"
#include "support/X11Errors.h"
#include "ui/UiTestSupport.h"

#include <cmath>
#include <optional>

namespace juce
{
// JUCE's own message pump step (juce_events); the tests' build permits no modal loops.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// What a plug-in wrapper does: holds the editor at its top left and takes the size it shows.
struct HostFrame : juce::Component
{
    explicit HostFrame(juce::Component& e)
        : editor(e)
    {
        addAndMakeVisible(editor);
        fit();
    }
    ~HostFrame() override { removeChildComponent(&editor); }
    void childBoundsChanged(juce::Component*) override { fit(); }
    void fit() { setSize(shown().getWidth(), shown().getHeight()); }
    [[nodiscard]] juce::Rectangle<int> shown() const { return getLocalArea(&editor, editor.getLocalBounds()); }

    juce::Component& editor;
};

// The window at each step, as the wrappers measure it: whole pixels that hold all of it.
struct Size
{
    int percent, width, height;
};
constexpr Size kSizes[] = {{75, 1104, 548},  {85, 1252, 621},   {100, 1472, 730},
                           {125, 1840, 913}, {150, 2208, 1095}, {200, 2944, 1460}};

struct WindowScale : editortest::EditorFixture
{
    juce::TemporaryFile scratch{juce::String(), juce::TemporaryFile::useHiddenFile};
    std::optional<testsupport::ScopedEnv> xdg;
    std::unique_ptr<GyrelEditor> editor;
    std::unique_ptr<HostFrame> frame;
    juce::int64 clock = juce::Time::currentTimeMillis();

    void SetUp() override
    {
        testsupport::tolerateX11Errors();
        ASSERT_TRUE(scratch.getFile().createDirectory());
        xdg.emplace("XDG_CONFIG_HOME", scratch.getFile().getFullPathName());
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pump();
        frame.reset();
        editor.reset();
        pump();
        xdg.reset();
        scratch.getFile().deleteRecursively();
    }

    void openFramed(bool onScreen)
    {
        editor = open();
        frame = std::make_unique<HostFrame>(*editor);
        if (onScreen)
        {
            frame->setTopLeftPosition(0, 0);
            frame->addToDesktop(0);
            frame->setVisible(true);
        }
    }

    [[nodiscard]] juce::Point<int> shownSize() const { return {frame->getWidth(), frame->getHeight()}; }

    // Delivers what is queued, such as closed menus' results.
    static void pump()
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
        {
        }
    }
    static int openMenus() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    // Where a point of `c` shows on the screen, on a whole pixel as a mouse reports it.
    static juce::Point<int> onScreen(juce::Component& c, juce::Point<float> local)
    {
        return c.localPointToGlobal(local).roundToInt();
    }

    // Mouse events as the window system hands them to the frame's window.
    void mouse(juce::Point<int> screen, juce::ModifierKeys buttons)
    {
        auto* peer = frame->getPeer();
        ASSERT_NE(peer, nullptr);
        clock += 1000; // far enough apart that no two presses make a double click
        peer->handleMouseEvent(
            juce::MouseInputSource::InputSourceType::mouse, frame->getLocalPoint(nullptr, screen).toFloat(), buttons,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clock);
    }
    void click(juce::Point<int> screen, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        mouse(screen, {});
        mouse(screen, button);
        mouse(screen, {});
    }
    void drag(juce::Point<int> from, juce::Point<int> to)
    {
        mouse(from, {});
        mouse(from, juce::ModifierKeys::leftButtonModifier);
        mouse((from + to) / 2, juce::ModifierKeys::leftButtonModifier);
        mouse(to, juce::ModifierKeys::leftButtonModifier);
        mouse(to, {});
    }
    juce::Point<int> centreOf(juce::Component& c) { return onScreen(c, c.getLocalBounds().toFloat().getCentre()); }

    // Picks `percent` from the open menu.
    void pick(int percent)
    {
        ASSERT_EQ(openMenus(), 1);
        juce::ModalComponentManager::getInstance()->getModalComponent(0)->exitModalState(percent);
        pump();
    }
};
} // namespace

TEST_F(WindowScale, TheMenuSizesTheWindowAndKeepsTheStep)
{
    openFramed(true);
    EXPECT_EQ(shownSize(), juce::Point<int>(1472, 730));
    EXPECT_EQ(processor.windowScale.load(), 100);
    EXPECT_EQ(editor->scale->button.getButtonText(), "100 %");

    bool byButton = false;
    for (const auto& s : kSizes)
    {
        SCOPED_TRACE(s.percent);
        // In turn from the header button and from a right-click on the bare faceplate.
        if (byButton)
            click(centreOf(editor->scale->button));
        else
            click(onScreen(*editor, {300.0f, 540.0f}), juce::ModifierKeys::rightButtonModifier);
        byButton = !byButton;
        pick(s.percent);

        EXPECT_EQ(shownSize(), juce::Point<int>(s.width, s.height));
        EXPECT_EQ(editor->getLocalBounds(), juce::Rectangle<int>(0, 0, 1472, 730)); // the layout stays
        EXPECT_EQ(processor.windowScale.load(), s.percent);
        EXPECT_EQ(settings::defaultWindowScale(), s.percent);
        EXPECT_EQ(editor->scale->button.getButtonText(), juce::String(s.percent) + " %");
    }

    // On a control a right-click opens no menu; a dismissed menu changes nothing.
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&editor->mixer.mix, &editor->panner.tabs, &editor->dynamics.dynPlace,
                                                 &editor->header.compareButton, &editor->space.sphere})
    {
        click(centreOf(*c), juce::ModifierKeys::rightButtonModifier);
        EXPECT_EQ(openMenus(), 0) << c->getName();
        juce::PopupMenu::dismissAllActiveMenus();
        pump();
    }
    click(onScreen(*editor, {20.0f, 200.0f}), juce::ModifierKeys::rightButtonModifier); // the rack ear
    pick(0);
    EXPECT_EQ(processor.windowScale.load(), 200);
}

TEST_F(WindowScale, CtrlPlusAndMinusStepThroughTheSizes)
{
    openFramed(true);
    editor->grabKeyboardFocus();
    ASSERT_TRUE(editor->hasKeyboardFocus(true));
    auto* peer = frame->getPeer();
    const auto ctrl = juce::ModifierKeys::ctrlModifier;

    struct Case
    {
        int key;
        juce::ModifierKeys mods;
        int percent; // after the key
    };
    const Case cases[] = {
        {'=', ctrl, 125},
        {'+', ctrl | juce::ModifierKeys::shiftModifier, 150},
        {juce::KeyPress::numberPadAdd, ctrl, 200},
        {'=', ctrl, 200}, // held at the end
        {'=', {}, 200},   // without Ctrl the key is not ours
        {'-', ctrl | juce::ModifierKeys::altModifier, 200},
        {'-', ctrl, 150},
        {juce::KeyPress::numberPadSubtract, ctrl, 125},
        {'-', ctrl, 100},
        {'-', ctrl, 85},
        {'-', ctrl, 75},
        {'-', ctrl, 75},
        {'0', ctrl, 100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::KeyPress(c.key, c.mods, 0).getTextDescription());
        peer->handleKeyPress(juce::KeyPress(c.key, c.mods, 0));
        EXPECT_EQ(processor.windowScale.load(), c.percent);
        const auto& size =
            *std::find_if(std::begin(kSizes), std::end(kSizes), [&](const Size& s) { return s.percent == c.percent; });
        EXPECT_EQ(shownSize(), juce::Point<int>(size.width, size.height));
    }
}

TEST_F(WindowScale, TheHostsScaleMultipliesTheUsersStep)
{
    openFramed(false);
    struct Case
    {
        float host;
        int percent;
        float factor; // of the whole window
    };
    const Case cases[] = {{1.0f, 150, 1.5f}, {2.0f, 100, 2.0f},   {2.0f, 75, 1.5f},          {1.25f, 200, 2.5f},
                          {0.0f, 85, 0.85f}, {-1.0f, 125, 1.25f}, {std::nanf(""), 200, 2.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.host) + " x " + juce::String(c.percent));
        // Either order: the host may tell its scale before or after the user picks.
        for (const bool hostFirst : {true, false})
        {
            editor->scale->choose(100);
            editor->setScaleFactor(1.0f);
            if (hostFirst)
                editor->setScaleFactor(c.host);
            editor->scale->choose(c.percent);
            if (!hostFirst)
                editor->setScaleFactor(c.host);
            const auto t = editor->getTransform();
            EXPECT_FLOAT_EQ(t.mat00, c.factor);
            EXPECT_FLOAT_EQ(t.mat11, c.factor);
            EXPECT_EQ(shownSize(),
                      juce::Point<int>((int) std::ceil(1472.0f * c.factor), (int) std::ceil(730.0f * c.factor)));
            EXPECT_EQ(processor.windowScale.load(), c.percent); // the host's part is not the session's
        }
    }
}

TEST_F(WindowScale, NewWindowsTakeTheSessionsStepElseTheUsersDefault)
{
    struct Case
    {
        int session;          // the processor's step before the window opens (0: none yet)
        const char* settings; // the settings file, or nullptr for none
        int expected;
    };
    const Case cases[] = {
        {0, nullptr, 100},
        {0, "editor_scale=150\n", 150},
        {75, "editor_scale=150\n", 75},
        {0, "editor_scale=7\n", 100},
        {-3, "editor_scale=200\n", 200},
        {100, "editor_scale=200\n", 100},
    };
    const auto file = settings::file();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.session) + ", " + (c.settings != nullptr ? c.settings : "no file"));
        file.deleteFile();
        if (c.settings != nullptr)
        {
            ASSERT_TRUE(file.getParentDirectory().createDirectory());
            ASSERT_TRUE(file.replaceWithText(c.settings));
        }
        processor.windowScale = c.session;
        openFramed(false);
        EXPECT_EQ(editor->scale->percent(), c.expected);
        EXPECT_EQ(processor.windowScale.load(), c.expected);
        EXPECT_FLOAT_EQ(editor->getTransform().mat00, (float) c.expected / 100.0f);
        frame.reset();
        editor.reset();
    }
}

TEST_F(WindowScale, EveryClickLandsOnTheControlShownUnderItAtEverySize)
{
    openFramed(true);
    // The reference: where a press in the sphere puts a MANUAL panner at the normal size.
    set("p1_mode", 3.0f);
    const std::vector<juce::Point<float>> spherePoints{{0.3f, 0.0f}, {-0.6f, 0.2f}, {0.1f, -0.4f}};
    const auto spherePoint = [&](juce::Point<float> unit)
    {
        (void) editor->space.sphere.createComponentSnapshot(editor->space.sphere.getLocalBounds()); // its geometry
        return editor->space.sphere.geometry.centre + unit * editor->space.sphere.geometry.radius;
    };
    std::vector<std::pair<float, float>> placed;
    for (const auto unit : spherePoints)
    {
        const auto at = spherePoint(unit);
        editor->space.sphere.mouseDown(uitest::mouseAt(editor->space.sphere, at.x, at.y));
        editor->space.sphere.mouseUp(uitest::mouseAt(editor->space.sphere, at.x, at.y));
        placed.emplace_back(raw("p1_center"), raw("p1_front_back"));
    }

    auto& apvts = processor.apvts;
    const std::vector<std::pair<ui::Knob*, const char*>> knobs{
        {&editor->dynamics.drive, "drive"},   {&editor->dynamics.character, "character"},
        {&editor->dynamics.dynHp, "dyn_hp"},  {&editor->dynamics.dynLp, "dyn_lp"},
        {&editor->mixer.input, "input"},      {&editor->mixer.levelP1, "level_p1"},
        {&editor->mixer.levelP2, "level_p2"}, {&editor->mixer.levelDirect, "level_direct"},
        {&editor->mixer.mix, "mix"},          {&editor->mixer.output, "output"}};

    for (const auto& s : kSizes)
    {
        SCOPED_TRACE(s.percent);
        editor->scale->choose(s.percent);
        ASSERT_EQ(shownSize(), juce::Point<int>(s.width, s.height));

        // Buttons toggle their own parameter only.
        for (const auto& [button, id] :
             {std::pair<juce::Button*, const char*>{&editor->header.compareButton, "compare"},
              {&editor->header.gainMatchButton, "gain_match"}})
        {
            const float before = raw(id);
            click(centreOf(*button));
            EXPECT_NE(raw(id), before) << id;
        }

        // Each segment of the dynamics switch, 3 px inside either edge.
        const auto seg = editor->dynamics.dynPlace.getLocalBounds().toFloat();
        for (int k = 0; k < 4; ++k)
            for (const float x :
                 {seg.getWidth() * (float) k / 4.0f + 3.0f, seg.getWidth() * (float) (k + 1) / 4.0f - 3.0f})
            {
                click(onScreen(editor->dynamics.dynPlace, {x, seg.getCentreY()}));
                EXPECT_EQ(raw("dyn_place"), (float) k) << "at " << x;
            }

        // The tabs, then back to Panner 1.
        click(onScreen(editor->panner.tabs,
                       PannerTabs::tabBox(1, editor->panner.tabs.getWidth(), editor->panner.tabs.getHeight())
                           .toFloat()
                           .getCentre()));
        EXPECT_EQ(editor->panner.tabs.selected, 1);
        click(onScreen(editor->panner.tabs,
                       PannerTabs::tabBox(0, editor->panner.tabs.getWidth(), editor->panner.tabs.getHeight())
                           .toFloat()
                           .getCentre()));
        EXPECT_EQ(editor->panner.tabs.selected, 0);

        // A drag up on a knob (from the middle of its range) turns that knob and no other.
        for (const auto& [knob, id] : knobs)
        {
            apvts.getParameter(id)->setValueNotifyingHost(0.5f);
            std::vector<float> before;
            for (const auto& other : knobs)
                before.push_back(raw(other.second));
            const auto from = centreOf(knob->slider);
            drag(from, from - juce::Point<int>(0, 30));
            for (size_t i = 0; i < knobs.size(); ++i)
            {
                if (knobs[i].first == knob)
                    EXPECT_NE(raw(knobs[i].second), before[i]) << id;
                else
                    EXPECT_EQ(raw(knobs[i].second), before[i]) << knobs[i].second << " moved with " << id;
            }
            auto* p = apvts.getParameter(id);
            set(id, p->convertFrom0to1(p->getDefaultValue()));
        }

        // The sphere maps a screen point to the same place as at the normal size (within the half
        // pixel a whole screen pixel leaves).
        for (size_t i = 0; i < spherePoints.size(); ++i)
        {
            set("p1_center", 0.0f);
            set("p1_front_back", 0.0f);
            click(onScreen(editor->space.sphere, spherePoint(spherePoints[i])));
            EXPECT_NEAR(raw("p1_center"), placed[i].first, 1.0f);
            EXPECT_NEAR(raw("p1_front_back"), placed[i].second, 1.0f);
        }
    }
}

TEST_F(WindowScale, AStepTheHostRestoresWhileTheWindowIsOpenIsShownOnTheNextTick)
{
    processor.windowScale = 100;
    openFramed(false);
    processor.windowScale = 150; // a restored session
    editor->timerCallback();
    EXPECT_EQ(editor->scale->percent(), 150);
    EXPECT_FLOAT_EQ(editor->getTransform().mat00, 1.5f);

    processor.windowScale = 7; // not a step: ignored
    editor->timerCallback();
    EXPECT_EQ(editor->scale->percent(), 150);
}
