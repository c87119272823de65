#include "app/MessageBoxSeam.h"
#include "app/commands/UploadLock.h"
#include "support/MessageLoop.h"
#include "transport/MidiSystem.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
    #include <X11/Xlib.h>

namespace
{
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
#endif

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();

    if (auto* modal = juce::ModalComponentManager::getInstance())
        modal->cancelAllModalComponents();

    pumpMessages (20);

#if JUCE_LINUX
    // The toolkit leaves its lock files behind; this run's go with it.
    for (const auto& lockFile : juce::File ("/var/tmp").findChildFiles (juce::File::findFiles, false, UploadLock::nameFor ({}) + "*"))
        lockFile.deleteFile();
#endif

    return result;
}
