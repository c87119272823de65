#include "app/UploadLock.h"
#include "firmware/PedalSysexFormat.h"
#include "support/OwnDisplay.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"
#include "support/UploadLockWatch.h"
#include "support/WaitFor.h"
#include "transport/SimulatedPedalDeviceLayer.h"

#include <gtest/gtest.h>

#if JUCE_LINUX

    #include <functional>

// The window told to stop by a signal, as the real program on a display of its own (no other
// test's window can come between its widgets and the clicks): during an upload the stream
// stops after a whole message, as "Stop and close" stops it, and the error output says where,
// in the command line's words.

namespace
{
struct Geometry
{
    int x = 0, y = 0;
};
} // namespace

TEST (AppProcessSignals, SigtermDuringAnUploadStopsAfterAWholeMessageSaysWhereAndQuits)
{
    if (! juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs xdotool";

    const OwnDisplay display;
    ASSERT_TRUE (display.isReady()) << display.failure();

    // 40 blocks: about 8.6 s of pacing, stopped a few messages in.
    TemporaryFolder folder;
    const auto image = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (40), PedalSysexFormat::placeholderManufacturerId);
    const auto imageFile = folder.write ("signal test.syx", image.data(), image.size());

    RunningProgram program ({ "--simulate", "--firmware", imageFile.getFullPathName() }, { false, {}, { display.environment() } });

    juce::String window;
    ASSERT_TRUE (waitFor ([&]
                          { return (window = display.tool ({ "xdotool", "search", "--onlyvisible", "--name", "^signal test version" })).isNotEmpty(); },
                          15000))
        << "no window on " << display.describe() << "; the program printed: " << program.errors();
    window = window.upToFirstOccurrenceOf ("\n", false, false);

    // Read anew before each try: the window may still be placed when it first shows.
    Geometry g;
    const auto placeOfWindow = [&]
    {
        for (const auto& line : juce::StringArray::fromLines (display.tool ({ "xdotool", "getwindowgeometry", "--shell", window })))
        {
            if (line.startsWith ("X="))
                g.x = line.substring (2).getIntValue();
            if (line.startsWith ("Y="))
                g.y = line.substring (2).getIntValue();
        }
    };

    const auto click = [&] (int x, int y)
    { display.tool ({ "xdotool", "mousemove", juce::String (g.x + x), juce::String (g.y + y), "click", "1" }); };

    const auto portListIsOpen = [&]
    { return display.tool ({ "xdotool", "search", "--onlyvisible", "--name", "^menu$" }).isNotEmpty(); };

    // Where the panel puts its widgets in the 650 x 400 window (26-pixel title bar): the port
    // selector opens its list as a window of its own, "Simulated pedal" is the list's only
    // item, and the update button takes a press once the port is open.
    ASSERT_TRUE (waitFor ([&]
                          {
                              if (! portListIsOpen())
                              {
                                  placeOfWindow();
                                  click (325, 169);
                              }

                              return waitFor (portListIsOpen, 1000); },
                          15000))
        << "the port list did not open";
    // The list takes no click in its first moments (the press that opened it must not choose): a click it ignored is given again.
    ASSERT_TRUE (waitFor ([&]
                          {
                              click (99, 242);
                              return waitFor ([&] { return ! portListIsOpen(); }, 500); },
                          10000))
        << "the port list did not close";

    const auto portIdentifier = juce::String (SimulatedPedalDeviceLayer::deviceIdentifier);
    ASSERT_TRUE (waitFor ([&]
                          { click (587, 259); return waitFor ([&] { return uploadHoldsPort (portIdentifier); }, 1000); },
                          10000))
        << "no upload started";

    // Into the stream: any count of messages sent is right, this only aims at its middle.
    juce::Thread::sleep (500);
    program.signal (SIGTERM);
    const auto signalledAt = juce::Time::getMillisecondCounter();

    ASSERT_TRUE (program.waitForExit (10000)) << "still running after SIGTERM";
    EXPECT_LT (juce::Time::getMillisecondCounter() - signalledAt, 5000u) << "the thread ends within one pacing wait";
    EXPECT_EQ (program.exitCode(), 0) << "quit as after Stop and close, not ended by the signal: " << program.errors();

    // "firmflow: stopped by SIGTERM after N of 42 messages. The update is incomplete: ..."
    const auto errors = program.errors();
    const auto words = errors.fromFirstOccurrenceOf ("firmflow: stopped by SIGTERM after ", false, false);
    ASSERT_TRUE (words.isNotEmpty()) << errors;
    const auto sent = words.getIntValue();
    EXPECT_TRUE (words.startsWith (juce::String (sent) + " of 42 messages. The update is incomplete: the pedal must be updated again before it is used.")) << errors;
    EXPECT_GE (sent, 1);
    EXPECT_LT (sent, 42);

    // The pedal took every message it was sent, whole: the opening one and sent - 1 blocks.
    EXPECT_TRUE (errors.contains ("Simulated pedal: incomplete: " + juce::String (sent - 1) + " blocks, ")) << errors;
    EXPECT_FALSE (errors.contains ("killing thread by force")) << errors;
    EXPECT_FALSE (uploadHoldsPort (portIdentifier)) << "the port is free again";
}

#endif
