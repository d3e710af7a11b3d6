#pragma once

namespace testsupport
{
// Xlib's default handler ends the process on errors a bare X server provokes (no window manager);
// JUCE installs a tolerant one only in its own apps. Tests that put windows on the screen call this.
void tolerateX11Errors();
} // namespace testsupport
