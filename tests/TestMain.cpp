#include "app/MessageBoxSeam.h"
#include "app/UploadLock.h"
#include "support/MessageLoop.h"
#include "transport/MidiDeviceCloser.h"
#include "transport/MidiSystem.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
    #include <X11/Xlib.h>
    #include <chrono>
    #include <cstdio>
    #include <cstdlib>
    #include <string>
    #include <thread>
    #include <unistd.h>

namespace
{
/**
    CTest ends a test that hangs with nothing to show where it hung. A run still going after
    this long (FIRMFLOW_STALL_REPORT_SECONDS, default 400: longer than any test takes, shorter
    than the slow and alsa time-outs) prints every thread's stack to the error output, with gdb.
*/
void reportAStall()
{
    const auto seconds = juce::SystemStats::getEnvironmentVariable ("FIRMFLOW_STALL_REPORT_SECONDS", "400").getIntValue();

    std::thread ([seconds]
                 {
                     std::this_thread::sleep_for (std::chrono::seconds (seconds));
                     std::fprintf (stderr, "firmflow_tests: still running after %d s; every thread's stack:\n", seconds);
                     const auto command = "gdb -p " + std::to_string (getpid()) + " -batch -ex 'thread apply all bt' 1>&2 2>/dev/null";
                     [[maybe_unused]] const auto status = std::system (command.c_str());
                 })
        .detach();
}

// A bare Xvfb lacks some window-manager atoms; the toolkit's own handler is only
// installed by a JUCEApplication, and the default one would end the test run.
int ignoreXErrors (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace
#endif

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    MidiSystem::routeErrorsThroughOwnHandler();
    MessageBoxSeam::showFirmwareNotices();

    // Uploads of this run (in this process and in the programs it starts) lock ports among
    // themselves only: test runs side by side on one machine never refuse each other's.
    if (juce::SystemStats::getEnvironmentVariable (UploadLock::namespaceVariable, {}).isEmpty())
    {
        const auto space = "tests-" + juce::Uuid().toString();
#if JUCE_WINDOWS
        _putenv_s (UploadLock::namespaceVariable, space.toRawUTF8());
#else
        setenv (UploadLock::namespaceVariable, space.toRawUTF8(), 1);
#endif
    }
#if JUCE_LINUX
    XSetErrorHandler (ignoreXErrors);
    reportAStall();
#endif

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();

    if (auto* modal = juce::ModalComponentManager::getInstance())
        modal->cancelAllModalComponents();

    pumpMessages (20);

    // A device closed at a test's end may still be draining on its own thread; the objects it
    // holds are the test's, not leaks.
    MidiDeviceCloser::waitUntilClosed (10000);

    return result;
}
