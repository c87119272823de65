#include "Application.h"
#include "MessageBoxSeam.h"
#include "app/commands/CommandLine.h"
#include "app/commands/ProgramArguments.h"
#include "transport/MidiSystem.h"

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
    // Before anything can list MIDI devices: libasound would print its own lines otherwise.
    MidiSystem::routeErrorsThroughOwnHandler();

    // An image file that cannot be used is told in a box, or on the error output in console mode.
    MessageBoxSeam::showFirmwareNotices();

    ProgramArguments arguments (argc, argv);

    // The command forms need neither a display nor the single-instance lock.
    if (const auto status = CommandLine::run (arguments.withoutProgramName()))
        return *status;

    if (! canOpenDisplay())
    {
        std::cerr << "firmflow: no display to open the updater's window on (is DISPLAY set?); "
                     "firmflow --help shows the commands that need none\n";
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return new Application(); };
    return juce::JUCEApplicationBase::main (arguments.utf8Count(), arguments.utf8Values());
}
