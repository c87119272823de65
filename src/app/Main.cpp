#include "Application.h"

#include <iostream>

#if JUCE_LINUX
    #include <X11/Xlib.h>
#endif

namespace
{
/** The window needs a desktop; without one the toolkit would crash instead of saying so. */
bool canOpenDisplay()
{
#if JUCE_LINUX
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    XCloseDisplay (display);
#endif
    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    if (! canOpenDisplay())
    {
        std::cerr << "firmflow: no display to open the updater's window on (is DISPLAY set?)\n";
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return new Application(); };
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
