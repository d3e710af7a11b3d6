#pragma once

#include <juce_core/juce_core.h>

// The user's own settings for new windows: one small text file of "key=value" lines in
// $XDG_CONFIG_HOME/TALVO/Gyrel/ (~/.config/TALVO/Gyrel/ when that is unset, empty or relative).
// A missing, unreadable or damaged file gives the defaults; lines this build does not know are
// kept when it writes.
namespace settings
{
[[nodiscard]] juce::File file();

// The window size new windows open at, a windowscale step (100 when none is set).
[[nodiscard]] int defaultWindowScale();

// Keeps `percent` as that size; false when it is no step or the file cannot be written. The file is
// written beside its place and renamed over it, so it is never left half-written.
bool saveDefaultWindowScale(int percent);
} // namespace settings
