#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Components, images and fonts need JUCE's message manager and desktop set up.
int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
