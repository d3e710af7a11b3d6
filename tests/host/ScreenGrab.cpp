/*
 * Reads pixels and window geometry from the X server over connections that each call opens and
 * closes itself, and offers two helpers for judging and saving an image. grabFromScreen copies a
 * component's area into an image that distinctColours and savePng can take, while
 * foreignChildWindow walks the window tree below the same kind of native peer. Both give an empty
 * result without a peer or a display. X errors go to the process-wide handler, so tolerateXErrors
 * has to run before any call that may cause one.
 */
#include "host/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unordered_set>

namespace host
{
void tolerateXErrors()
{
    // Xlib keeps one handler per process, not per connection, so this also covers displays opened
    // later.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

juce::Image grabFromScreen(juce::Component& c)
{
    auto* peer = c.getPeer();
    if (peer == nullptr || c.getWidth() <= 0 || c.getHeight() <= 0)
        return {};

    // Our own connection: the server composes every client's windows, so inferiors owned by the
    // plug-in's connection come back too.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};

    // XGetImage counts from the window's own corner, so the bounds are converted to the peer's
    // component, whose window is read.
    const auto area = peer->getComponent().getLocalArea(&c, c.getLocalBounds());
    const auto window = (::Window)(juce::pointer_sized_uint) peer->getNativeHandle();
    XSync(display, False);
    XImage* xi = XGetImage(display, window, area.getX(), area.getY(), (unsigned) area.getWidth(),
                           (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    juce::Image image;
    // A refused request gives null here only under a handler that returns; the returned image is
    // then null too.
    if (xi != nullptr)
    {
        image = juce::Image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        juce::Image::BitmapData out(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto p = XGetPixel(xi, x, y);
                // The shifts fit the masks 0xff0000, 0xff00 and 0xff: pixel 0x336699 gives 0x33,
                // 0x66 and 0x99.
                out.setPixelColour(x, y,
                                   juce::Colour((juce::uint8)((p & xi->red_mask) >> 16),
                                                (juce::uint8)((p & xi->green_mask) >> 8),
                                                (juce::uint8)(p & xi->blue_mask)));
            }
        XDestroyImage(xi);
    }
    XCloseDisplay(display);
    return image;
}

namespace
{
// Declared ahead because its body needs the internal header that must come last.
XID resourceMask(Display* d);

void largestForeign(Display* d, ::Window w, XID ownClient, XID mask, juce::Rectangle<int>& best)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return;
    for (unsigned int i = 0; i < n; ++i)
    {
        XWindowAttributes a;
        if ((children[i] & ~mask) != ownClient && XGetWindowAttributes(d, children[i], &a)
            && a.width * a.height > best.getWidth() * best.getHeight())
            best = {a.x, a.y, a.width, a.height};
        // Descends into windows of our own client too, since a foreign window may sit below one of
        // them.
        largestForeign(d, children[i], ownClient, mask, best);
    }
    if (children != nullptr)
        XFree(children);
}
} // namespace

juce::Rectangle<int> foreignChildWindow(juce::Component& c)
{
    auto* peer = c.getPeer();
    Display* display = peer != nullptr ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr)
        return {};
    // Resource IDs carry their client in the bits above the server's resource mask.
    const XID mask = resourceMask(display);
    const auto top = (::Window)(juce::pointer_sized_uint) peer->getNativeHandle();
    juce::Rectangle<int> best;
    XSync(display, False);
    // With a mask of 0x1fffff, window 0x2400005 belongs to client 0x2400000 and 0x2600003 to
    // another.
    largestForeign(display, top, top & ~mask, mask, best);
    XCloseDisplay(display);
    return best;
}

int distinctColours(const juce::Image& image)
{
    if (!image.isValid())
        return 0;
    std::unordered_set<juce::uint32> seen;
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            seen.insert(data.getPixelColour(x, y).getARGB() & 0xffffffu);
    return (int) seen.size();
}

bool savePng(const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so an old image would otherwise stay in front
    // of the new one.
    file.deleteFile();
    juce::FileOutputStream out(file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream(image, out);
}
} // namespace host

// Last in the file: Xlib's internal header defines macros that nothing above should see.
#include <X11/Xlibint.h>

namespace host
{
namespace
{
XID resourceMask(Display* d) { return d->resource_mask; }
} // namespace
} // namespace host
