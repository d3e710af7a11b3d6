#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace presettest
{
// Points XDG_DATA_HOME at a fresh temporary folder for the life of the object, so no test ever
// sees or touches the user's own presets; the folder goes away afterwards.
class ScopedDataHome
{
public:
    ScopedDataHome()
    {
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            previous = old;
        root.createDirectory();
        set(root.getFullPathName());
    }
    ~ScopedDataHome()
    {
        if (previous)
            set(juce::String(*previous));
        else
            unsetenv("XDG_DATA_HOME");
        root.deleteRecursively();
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

    static void set(const juce::String& value) { setenv("XDG_DATA_HOME", value.toRawUTF8(), 1); }

    // Where the presets go under this data home.
    [[nodiscard]] juce::File presets() const { return root.getChildFile("TALVO/Gyrel/Presets"); }

    const juce::File root =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("gyrel-data-home", {}, false);

private:
    std::optional<std::string> previous;
};
} // namespace presettest
