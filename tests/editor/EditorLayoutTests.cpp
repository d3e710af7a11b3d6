// Where the window's parts sit: the rectangles the layout promises at the fixed size, and the
// rules every layout keeps at any zoom: each control inside its section, no two controls on top of
// each other, every section inside the window.
#include "EditorTestSupport.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using Rect = juce::Rectangle<int>;
using EditorLayout = editortest::EditorFixture;

// `c`'s bounds in the editor's coordinates, however deep it is nested.
Rect inEditor(const GyrelEditor& editor, const juce::Component& c)
{
    // The result is in the editor's own space, so a zoom transform set on the editor itself does
    // not change it.
    return editor.getLocalArea(&c, c.getLocalBounds());
}

// Where `c` lands on screen, through every transform above it.
juce::Rectangle<float> onScreen(const juce::Component& c) { return c.localAreaToGlobal(c.getLocalBounds().toFloat()); }

// Visible itself and through every parent up to `top`.
bool shownIn(const juce::Component& c, const juce::Component& top)
{
    // Running out of parents means `c` is not below `top`, which counts as not shown. The
    // visibility of `top` itself is not asked.
    for (auto* p = &c; p != &top; p = p->getParentComponent())
        if (p == nullptr || !p->isVisible())
            return false;
    return true;
}

// Builds the names used in fault messages. TheLayoutRulesCatchABrokenLayout searches for some of
// them word for word, such as "knob Output", so a change of prefix or caption must be made there
// too. The typeid fallback differs between compilers and is fit only for reading.
juce::String nameOf(const juce::Component& c)
{
    if (auto* knob = dynamic_cast<const ui::Knob*>(&c))
        return "knob " + knob->caption;
    if (auto* button = dynamic_cast<const juce::Button*>(&c))
        return "button " + button->getButtonText();
    if (auto* segments = dynamic_cast<const ui::Segmented*>(&c))
        return "selector " + segments->labels.joinIntoString("/");
    if (auto* meter = dynamic_cast<const ui::LevelMeter*>(&c))
        return "meter " + meter->label;
    return typeid(c).name();
}

// Borrows the section from the editor, so it must not outlive the editor it came from.
struct NamedSection
{
    const char* name;
    const Section* section;
};

std::vector<NamedSection> sectionsOf(GyrelEditor& editor)
{
    // Matched to editor.sections() by position: the order must be the same, and each section needs
    // a name here, or the loop below reads past the array.
    const char* names[] = {"header", "panner", "trigger", "space", "dynamics", "mixer"};
    std::vector<NamedSection> all;
    const auto sections = editor.sections();
    for (size_t i = 0; i < sections.size(); ++i)
        all.push_back({names[i], sections[i]});
    return all;
}

// One shown control with the section that must contain it. The pointers are borrowed from the
// editor, as in NamedSection.
struct Placed
{
    juce::String name;
    const juce::Component* control;
    NamedSection section;
};

// The controls on screen: each section's shown children, a panner set's own children in its place.
std::vector<Placed> shownControls(GyrelEditor& editor)
{
    std::vector<Placed> all;
    for (const auto& s : sectionsOf(editor))
        for (auto* child : s.section->getChildren())
        {
            // Only direct children count, since a part nested in a control would be reported as
            // overlapping its own parent. For the same reason a panner set is replaced by its
            // children, not listed beside them.
            std::vector<juce::Component*> controls{child};
            if (auto* set = dynamic_cast<PannerControls*>(child))
                controls.assign(set->getChildren().begin(), set->getChildren().end());
            for (auto* c : controls)
                if (shownIn(*c, editor))
                    all.push_back({nameOf(*c), c, s});
        }
    return all;
}

// Every broken rule, one line each; empty for a sound layout.
std::vector<std::string> layoutFaults(GyrelEditor& editor)
{
    std::vector<std::string> faults;
    // Everything is compared in screen coordinates as floats, so zoomed edges that fall between
    // pixels are not rounded into or out of a fault.
    const auto window = onScreen(editor);
    const auto sections = sectionsOf(editor);
    for (size_t i = 0; i < sections.size(); ++i)
    {
        const auto area = onScreen(*sections[i].section);
        // The empty test is needed because an empty rectangle can pass as contained and intersects
        // nothing.
        if (area.isEmpty() || !window.contains(area))
            faults.push_back(std::string(sections[i].name) + " section leaves the window");
        // Starting at i + 1 visits each pair once and names the earlier section first, the order
        // the expected messages rely on. Rectangles that only share an edge do not intersect.
        for (size_t j = i + 1; j < sections.size(); ++j)
            if (area.intersects(onScreen(*sections[j].section)))
                faults.push_back(std::string("sections overlap: ") + sections[i].name + ", " + sections[j].name);
    }

    const auto controls = shownControls(editor);
    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto& c = controls[i];
        const auto area = onScreen(*c.control);
        if (area.isEmpty() || !onScreen(*c.section.section).contains(area))
            faults.push_back((c.name + " leaves the " + c.section.name + " section").toStdString());
        // Pairs are compared across sections too, so a control that strays onto a neighbour's
        // control is reported as well as its leaving.
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (area.intersects(onScreen(*controls[j].control)))
                faults.push_back(("controls overlap: " + c.name + ", " + controls[j].name).toStdString());
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines)
{
    // One string lets a comparison with "" print all the faults at once when it fails.
    std::string all;
    for (const auto& line : lines)
        all += line + "\n";
    return all;
}
} // namespace

TEST_F(EditorLayout, EveryComponentSitsInItsRectangle)
{
    auto editor = open();
    EXPECT_EQ(editor->getBounds(), Rect(0, 0, 1472, 730));
    EXPECT_FALSE(editor->isResizable());

    struct Case
    {
        const char* name;
        const juce::Component* component;
        Rect expected;
    };
    const auto& header = editor->header;
    const auto& dynamics = editor->dynamics;
    const auto& mixer = editor->mixer;
    // The knobs in a row fill it without gaps. The four dynamics knobs share 322 px: three take 80
    // and dynLp the remaining 82, so the row ends at 842 + 82 = 924, level with dynPlace at 602 +
    // 322.
    std::vector<Case> cases{
        {"gainMatchButton", &header.gainMatchButton, {1236, 23, 170, 30}},
        {"compareButton", &header.compareButton, {1068, 23, 160, 30}},
        {"presetBar", header.presetBar.get(), {802, 19, 250, 38}},
        {"panner section", &editor->panner, {56, 74, 520, 440}},
        {"trigger section", &editor->trigger, {56, 526, 520, 184}},
        {"space section", &editor->space, {588, 74, 828, 410}},
        {"dynamics section", &dynamics, {588, 496, 350, 214}},
        {"mixer section", &mixer, {950, 496, 466, 214}},
        {"tabs", &editor->panner.tabs, {70, 86, 492, 38}},
        {"sphere", &editor->space.sphere, {602, 116, 800, 356}},
        {"dynPlace", &dynamics.dynPlace, {602, 542, 322, 30}},
        {"drive", &dynamics.drive, {602, 580, 80, 118}},
        {"character", &dynamics.character, {682, 580, 80, 118}},
        {"dynHp", &dynamics.dynHp, {762, 580, 80, 118}},
        {"dynLp", &dynamics.dynLp, {842, 580, 82, 118}},
        {"inMeter", &mixer.inMeter, {966, 542, 434, 14}},
        {"outMeter", &mixer.outMeter, {966, 558, 434, 14}},
        {"input", &mixer.input, {964, 580, 73, 118}},
        {"levelP1", &mixer.levelP1, {1037, 580, 73, 118}},
        {"levelP2", &mixer.levelP2, {1110, 580, 73, 118}},
        {"levelDirect", &mixer.levelDirect, {1183, 580, 73, 118}},
        {"mix", &mixer.mix, {1256, 580, 73, 118}},
        {"output", &mixer.output, {1329, 580, 73, 118}},
    };

    // Both panners' sets share one place on screen.
    for (auto& set : editor->panner.controls)
    {
        // Bounds are checked whether or not a control is shown, so both sets are covered, and so
        // are rate and div in their shared place. In the five-knob row modDelay takes the rest:
        // 492 - 4 * 98 = 100.
        const std::vector<Case> perPanner{
            {"motion area", set.get(), {70, 146, 492, 356}},
            {"mode", &set->mode, {70, 146, 492, 30}},
            {"path", &set->path, {70, 184, 492, 30}},
            {"shape", &set->shape, {70, 222, 362, 30}},
            {"reverse", &set->reverse, {442, 222, 120, 30}},
            {"rate", &set->rate, {70, 264, 123, 119}},
            {"div", &set->div, {70, 264, 123, 119}},
            {"offset", &set->offset, {193, 264, 123, 119}},
            {"width", &set->width, {316, 264, 123, 119}},
            {"depth", &set->depth, {439, 264, 123, 119}},
            {"center", &set->center, {70, 383, 98, 119}},
            {"frontBack", &set->frontBack, {168, 383, 98, 119}},
            {"distance", &set->distance, {266, 383, 98, 119}},
            {"predelay", &set->predelay, {364, 383, 98, 119}},
            {"modDelay", &set->modDelay, {462, 383, 100, 119}},
            {"trigger", &set->trigger, {70, 572, 492, 30}},
            {"sens", &set->sens, {186, 610, 130, 88}},
            {"trigHp", &set->trigHp, {316, 610, 130, 88}},
        };
        cases.insert(cases.end(), perPanner.begin(), perPanner.end());
    }

    for (const auto& c : cases)
        EXPECT_EQ(inEditor(*editor, *c.component), c.expected) << c.name;
}

// Every state that changes which controls show (the shown panner; SYNC shows the division knob,
// FREE the rate knob), at the fixed size and zoomed in and out.
TEST_F(EditorLayout, ControlsStayInTheirSectionsApartAtAnyZoom)
{
    auto editor = open();
    struct State
    {
        int panner;
        float mode;
    };
    for (const State state : {State{0, 0.0f}, State{0, 1.0f}, State{1, 0.0f}, State{1, 1.0f}})
    {
        set(state.panner == 0 ? "p1_mode" : "p2_mode", state.mode);
        editor->select(state.panner);
        // Called directly so the test need not wait for a timer tick before it looks at which
        // controls show.
        editor->timerCallback();
        const auto controls = shownControls(*editor);
        // Header 3, tabs 1, motion 13 (one of rate and div), trigger 3, sphere 1, dynamics 5, mixer 8.
        ASSERT_EQ(controls.size(), 34u) << "panner " << state.panner;

        for (const float scale : {1.0f, 1.5f, 0.75f})
        {
            // The transform scales what is shown and leaves the bounds alone: at 0.75 the window
            // covers 1104 by 547.5. These factors are exact in binary, so the rectangles can be
            // compared for equality.
            editor->setTransform(juce::AffineTransform::scale(scale));
            EXPECT_EQ(onScreen(*editor), juce::Rectangle<float>(0.0f, 0.0f, 1472.0f * scale, 730.0f * scale));
            EXPECT_EQ(joined(layoutFaults(*editor)), "")
                << "panner " << state.panner << ", mode " << state.mode << ", zoom " << scale;
        }
        editor->setTransform({});
    }
}

// The rules above see a broken layout, zoomed or not.
TEST_F(EditorLayout, TheLayoutRulesCatchABrokenLayout)
{
    struct Breakage
    {
        const char* what;
        std::function<void(GyrelEditor&)> breakIt;
        const char* fault;
    };
    // Shifts a component within its parent, in unzoomed pixels; its children move with it.
    const auto moved = [](juce::Component& c, int dx, int dy) { c.setBounds(c.getBounds().translated(dx, dy)); };
    // Each shift is just large enough to break its rule. Output ends at 698 and the mixer section
    // at 710, so 60 px down leaves it; the trigger section starts at 526, so 20 px up puts it at
    // 506, above the panner section's end at 514.
    const std::vector<Breakage> breakages{
        {"a knob below its section", [&](GyrelEditor& e) { moved(e.mixer.output, 0, 60); },
         "knob Output leaves the mixer section"},
        {"a motion knob past its section", [&](GyrelEditor& e) { moved(e.panner.controls[0]->depth, 50, 0); },
         "knob Depth leaves the panner section"},
        {"two knobs on one place", [](GyrelEditor& e) { e.dynamics.character.setBounds(e.dynamics.drive.getBounds()); },
         "controls overlap: knob Drive, knob Comp/Dirt"},
        {"a section past the window", [&](GyrelEditor& e) { moved(e.mixer, 80, 0); },
         "mixer section leaves the window"},
        {"two sections overlapping", [&](GyrelEditor& e) { moved(e.trigger, 0, -20); },
         "sections overlap: panner, trigger"},
    };
    for (const auto& b : breakages)
        for (const float scale : {1.0f, 1.5f})
        {
            // A fresh editor for each case keeps one breakage from adding faults to the next.
            auto editor = open();
            editor->setTransform(juce::AffineTransform::scale(scale));
            b.breakIt(*editor);
            // Searches for the expected fault instead of comparing the whole list, because one
            // move can break several rules: Depth shifted by 50 px ends at 612 and also covers
            // part of the sphere, which starts at 602.
            EXPECT_NE(joined(layoutFaults(*editor)).find(b.fault), std::string::npos)
                << b.what << " at zoom " << scale << ": " << joined(layoutFaults(*editor));
        }
}
