#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>

namespace testsupport
{
// Sets (or, given nullopt, unsets) an environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, std::optional<juce::String> value)
        : key(name)
    {
        if (const char* was = std::getenv(name))
            before = juce::String::fromUTF8(was);
        set(value);
    }
    ~ScopedEnv() { set(before); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<juce::String>& value)
    {
        if (value)
            ::setenv(key, value->toRawUTF8(), 1);
        else
            ::unsetenv(key);
    }
    const char* key;
    std::optional<juce::String> before;
};
} // namespace testsupport
