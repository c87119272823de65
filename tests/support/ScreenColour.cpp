/*
 * Each call opens its own X connection, copies a small square of the root window, averages each
 * colour channel over it and closes the connection again, so no state lasts between calls.
 */
#include "ScreenColour.h"

#if JUCE_LINUX
    // Last: the X headers define names such as None and Status as macros.
    #include <X11/Xlib.h>
    #include <X11/Xutil.h>
#endif

juce::Colour screenColourAt (int x, int y)
{
#if JUCE_LINUX
    constexpr int side = 5;
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    juce::Colour mean;

    if (auto* image = XGetImage (display, DefaultRootWindow (display), x - side / 2, y - side / 2, side, side, AllPlanes, ZPixmap))
    {
        int red = 0, green = 0, blue = 0;

        for (int i = 0; i < side; ++i)
        {
            for (int j = 0; j < side; ++j)
            {
                const auto pixel = XGetPixel (image, i, j);
                // These shifts rely on masks with red in bits 16 to 23, green in bits 8 to 15 and
                // blue in the lowest eight.
                red += (int) ((pixel & image->red_mask) >> 16);
                green += (int) ((pixel & image->green_mask) >> 8);
                blue += (int) (pixel & image->blue_mask);
            }
        }

        constexpr int count = side * side;
        // Integer division rounds down: a red sum of 6374 over 25 pixels gives 254.
        mean = juce::Colour ((juce::uint8) (red / count), (juce::uint8) (green / count), (juce::uint8) (blue / count));
        XDestroyImage (image);
    }

    XCloseDisplay (display);
    return mean;
#else
    juce::ignoreUnused (x, y);
    return {};
#endif
}
