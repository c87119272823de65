#include "Application.h"
#include "MessageBoxSeam.h"
#include "StopSignals.h"
#include "app/commands/CommandLine.h"
#include "app/commands/ProgramArguments.h"
#include "transport/MidiSystem.h"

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

/**
    A command draws nothing, yet the toolkit opens the X display as soon as anything asks for
    its desktop, or ":0" where DISPLAY is unset; and Xlib ends a program whose X server goes
    away. An update started from a desktop's terminal with nohup would end with the session,
    half sent. A display name that cannot be opened keeps the commands off it.
*/
void keepOffTheDisplay()
{
#if JUCE_LINUX
    // Before the toolkit or any other thread starts: nothing reads the environment meanwhile.
    setenv ("DISPLAY", "firmflow-commands-draw-nothing/none:0", 1); // NOLINT(concurrency-mt-unsafe)
#endif
}
} // namespace

int main (int argc, char* argv[])
{
    // Before the toolkit starts: a stop signal ignored by whoever started the program stays ignored.
    StopSignals::noteDispositionsAtStart();

    // Before anything can list MIDI devices: libasound would print its own lines otherwise.
    MidiSystem::routeErrorsThroughOwnHandler();

    // An image file that cannot be used is told in a box, or on the error output in console mode.
    MessageBoxSeam::showFirmwareNotices();

    ProgramArguments arguments (argc, argv);
    const auto console = ConsoleStreams::standard();
    const auto parsed = CommandLine::parse (arguments.withoutProgramName());

    // The command forms need neither a display nor the single-instance lock.
    if (parsed.command.isNotEmpty())
        keepOffTheDisplay();

    if (const auto status = CommandLine::run (parsed, console))
        return *status;

    if (! canOpenDisplay())
    {
        // A script that starts the program where there may be no display can ask for the update without the window instead.
        if (const auto caller = juce::SystemStats::getEnvironmentVariable (CommandLine::headlessFallbackVariable, {}); caller.isNotEmpty())
            return CommandLine::runHeadlessInstead (parsed.windowOptions(), caller, console);

        console.err << "firmflow: no display to open the updater's window on (is DISPLAY set?); "
                       "firmflow --help shows the commands that need none\n";
        return 1;
    }

    static WindowOptions windowOptions;
    windowOptions = parsed.windowOptions();

    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return new Application (windowOptions); };
    return juce::JUCEApplicationBase::main (arguments.utf8Count(), arguments.utf8Values());
}
