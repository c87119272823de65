#include "support/OwnDisplay.h"

#include <gtest/gtest.h>

#if JUCE_LINUX

    #include <X11/Xlib.h>

// The X server that the program tests start for themselves: a program handed its name must be
// able to connect at once and for as long as the test runs, whatever the test's own X tools do.

TEST (OwnDisplay, TakesConnectionsWhileOtherClientsComeAndGo)
{
    if (! juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs xdotool";

    const OwnDisplay display;
    ASSERT_TRUE (display.isReady()) << display.failure();
    EXPECT_TRUE (display.name().matchesWildcard (":*", false) && display.name().substring (1).containsOnly ("0123456789")) << display.name();

    // A test's xdotool calls connect and leave, one after another, while the program it started
    // connects: a server that resets each time its last client leaves drops some of those.
    juce::ChildProcess comings;
    ASSERT_TRUE (comings.start (juce::StringArray { "/usr/bin/env", display.environment(), "/bin/sh", "-c",
                                                    "for i in $(seq 100); do xdotool getdisplaygeometry >/dev/null; done" },
                                0));
    int refused = 0, opened = 0;

    while (comings.isRunning())
    {
        if (auto* connection = XOpenDisplay (display.name().toRawUTF8()))
        {
            XSync (connection, False);
            XCloseDisplay (connection);
            ++opened;
        }
        else
        {
            ++refused;
        }
    }

    EXPECT_GT (opened, 0);
    EXPECT_EQ (refused, 0) << "of " << (opened + refused) << " connections";
}

TEST (OwnDisplay, AServerThatCannotStartFailsWithItsOwnWords)
{
    if (! juce::File ("/usr/bin/Xvfb").existsAsFile())
        GTEST_SKIP() << "needs Xvfb";

    // A screen the server refuses: it ends at once and says why.
    const OwnDisplay display ("not-a-screen", 3000);
    EXPECT_FALSE (display.isReady());
    EXPECT_TRUE (display.failure().contains ("not-a-screen") || display.failure().containsIgnoreCase ("screen")) << display.failure();
    EXPECT_TRUE (display.failure().startsWith ("Xvfb named no display")) << display.failure();
}

#endif
