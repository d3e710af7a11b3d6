/*
 * Replaces Xlib's process-wide error handler with one that ignores every error.
 */
#include "support/X11Errors.h"

#include <X11/Xlib.h>

namespace testsupport
{
void tolerateX11Errors()
{
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}
} // namespace testsupport
