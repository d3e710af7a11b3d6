#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Reads back what the X server shows for a component on screen. A plug-in's editor inside a host lives in
// its own native child window, drawn by the plug-in's own copy of JUCE, so the host-side component cannot
// paint it; only the screen has those pixels.
namespace host
{
// Xlib's default error handler ends the process. A DAW installs a handler that logs and goes on (JUCE
// installs one only in its own apps); without a window manager some window properties JUCE asks for do
// not exist, so the host must be as tolerant as a DAW.
void tolerateXErrors();

// Null image when there is no display or the component is not on screen.
juce::Image grabFromScreen(juce::Component& c);

// The largest window inside the component's top-level window that another X client made: a plug-in's
// editor window, made by the plug-in's own connection. Empty when there is none.
juce::Rectangle<int> foreignChildWindow(juce::Component& c);

// How many different RGB values an image holds (a blank or unpainted window has one or two).
int distinctColours(const juce::Image& image);

// Writes a PNG; returns false when the file cannot be written.
bool savePng(const juce::Image& image, const juce::File& file);
} // namespace host
