#include "presets/UserPresetTestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Components, images and fonts need JUCE's message manager and desktop set up.
int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // User presets, the plug-ins' and the renderer's alike, go to a folder of the run's own.
    const presettest::ScopedDataHome dataHome;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
