// Where every component of the window sits at its fixed size.
#include "EditorTestSupport.h"

namespace
{
using Rect = juce::Rectangle<int>;
using EditorLayout = editortest::EditorFixture;
} // namespace

TEST_F(EditorLayout, EveryComponentSitsInItsRectangle)
{
    auto editor = open();
    EXPECT_EQ(editor->getBounds(), Rect(0, 0, 1472, 730));
    EXPECT_FALSE(editor->isResizable());

    struct Case
    {
        const char* name;
        Rect actual;
        Rect expected;
    };
    std::vector<Case> cases{
        {"gainMatchButton", editor->gainMatchButton.getBounds(), {1236, 23, 170, 30}},
        {"compareButton", editor->compareButton.getBounds(), {1068, 23, 160, 30}},
        {"presetBar", editor->presetBar->getBounds(), {802, 19, 250, 38}},
        {"sectionPanner", editor->sectionPanner, {56, 74, 520, 440}},
        {"sectionTrigger", editor->sectionTrigger, {56, 526, 520, 184}},
        {"sectionSpace", editor->sectionSpace, {588, 74, 828, 410}},
        {"sectionDynamics", editor->sectionDynamics, {588, 496, 350, 214}},
        {"sectionMixer", editor->sectionMixer, {950, 496, 466, 214}},
        {"tabs", editor->tabs.getBounds(), {70, 86, 492, 38}},
        {"sphere", editor->sphere.getBounds(), {602, 116, 800, 356}},
        {"dynPlace", editor->dynPlace.getBounds(), {602, 542, 322, 30}},
        {"drive", editor->drive.getBounds(), {602, 580, 80, 118}},
        {"character", editor->character.getBounds(), {682, 580, 80, 118}},
        {"dynHp", editor->dynHp.getBounds(), {762, 580, 80, 118}},
        {"dynLp", editor->dynLp.getBounds(), {842, 580, 82, 118}},
        {"inMeter", editor->inMeter.getBounds(), {966, 542, 434, 14}},
        {"outMeter", editor->outMeter.getBounds(), {966, 558, 434, 14}},
        {"input", editor->input.getBounds(), {964, 580, 73, 118}},
        {"levelP1", editor->levelP1.getBounds(), {1037, 580, 73, 118}},
        {"levelP2", editor->levelP2.getBounds(), {1110, 580, 73, 118}},
        {"levelDirect", editor->levelDirect.getBounds(), {1183, 580, 73, 118}},
        {"mix", editor->mix.getBounds(), {1256, 580, 73, 118}},
        {"output", editor->output.getBounds(), {1329, 580, 73, 118}},
    };

    // Both panners' sets share one place on screen.
    for (auto& set : editor->controls)
    {
        const std::vector<Case> perPanner{
            {"mode", set->mode.getBounds(), {70, 146, 492, 30}},
            {"path", set->path.getBounds(), {70, 184, 492, 30}},
            {"shape", set->shape.getBounds(), {70, 222, 362, 30}},
            {"reverse", set->reverse.getBounds(), {442, 222, 120, 30}},
            {"rate", set->rate.getBounds(), {70, 264, 123, 119}},
            {"div", set->div.getBounds(), {70, 264, 123, 119}},
            {"offset", set->offset.getBounds(), {193, 264, 123, 119}},
            {"width", set->width.getBounds(), {316, 264, 123, 119}},
            {"depth", set->depth.getBounds(), {439, 264, 123, 119}},
            {"center", set->center.getBounds(), {70, 383, 98, 119}},
            {"frontBack", set->frontBack.getBounds(), {168, 383, 98, 119}},
            {"distance", set->distance.getBounds(), {266, 383, 98, 119}},
            {"predelay", set->predelay.getBounds(), {364, 383, 98, 119}},
            {"modDelay", set->modDelay.getBounds(), {462, 383, 100, 119}},
            {"trigger", set->trigger.getBounds(), {70, 572, 492, 30}},
            {"sens", set->sens.getBounds(), {186, 610, 130, 88}},
            {"trigHp", set->trigHp.getBounds(), {316, 610, 130, 88}},
        };
        cases.insert(cases.end(), perPanner.begin(), perPanner.end());
    }

    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}
