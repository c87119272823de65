#include "X11Quirks.h"

#include "DesktopScale.h"

#if JUCE_LINUX
    #include <X11/Xlib.h>
    #include <X11/Xutil.h>
#endif

namespace
{
#if JUCE_LINUX
XErrorHandler toolkitHandler = nullptr;

int dropOptionalAtomErrors (Display* display, XErrorEvent* event)
{
    if (event->error_code == BadAtom)
        return 0;

    return toolkitHandler != nullptr ? toolkitHandler (display, event) : 0;
}
#endif
} // namespace

void X11Quirks::quietenOptionalAtomErrors()
{
#if JUCE_LINUX
    // The toolkit installs its handler with its desktop; reading the displays makes sure it has.
    juce::Desktop::getInstance().getDisplays();

    const auto previous = XSetErrorHandler (dropOptionalAtomErrors);

    if (previous != dropOptionalAtomErrors)
        toolkitHandler = previous;
#endif
}

juce::String X11Quirks::resourceDatabase()
{
#if JUCE_LINUX
    // A short connection of our own: the toolkit's is not reachable from here.
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    juce::String resources (juce::CharPointer_UTF8 (XResourceManagerString (display)));
    XCloseDisplay (display);
    return resources;
#else
    return {};
#endif
}

FixedSizeHints::FixedSizeHints (juce::Component& windowToHint, int fixedWidth, int fixedHeight)
    : window (windowToHint)
    , width (fixedWidth)
    , height (fixedHeight)
{
#if JUCE_LINUX
    display = XOpenDisplay (nullptr);
#endif
    window.addComponentListener (this);
    apply();
    startTimer (settleMs); // and once more when the toolkit's own requests for the new window have gone out
}

FixedSizeHints::~FixedSizeHints()
{
    stopTimer();
    window.removeComponentListener (this);

#if JUCE_LINUX
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
#endif
}

void FixedSizeHints::timerCallback()
{
    stopTimer();
    apply();
}

void FixedSizeHints::apply()
{
#if JUCE_LINUX
    auto* peer = window.getPeer();

    if (display == nullptr || peer == nullptr)
        return;

    auto* x = static_cast<Display*> (display);
    const auto windowId = (Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    auto* hints = XAllocSizeHints();

    if (hints == nullptr)
        return;

    // The toolkit's own hints (the position and size it asked for) are kept beside ours.
    long supplied = 0;
    XGetWMNormalHints (x, windowId, hints, &supplied);

    const auto scale = DesktopScale::ofWindow (window);
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = hints->max_width = juce::roundToInt (width * scale);
    hints->min_height = hints->max_height = juce::roundToInt (height * scale);

    XSetWMNormalHints (x, windowId, hints);
    XFree (hints);
    XSync (x, False);
#else
    juce::ignoreUnused (width, height, display);
#endif
}
