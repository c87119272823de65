#include "app/UploadLock.h"
#include "support/DesktopActions.h"
#include "support/OwnDisplay.h"
#include "support/TemporaryFolder.h"
#include "support/UploadLockWatch.h"
#include "firmware/PedalSysexFormat.h"
#include "transport/SimulatedPedalDeviceLayer.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <functional>

// Runs the real program on the test's display and looks at it from outside, as a user's
// desktop would. Each test here starts the program; CTest runs them one at a time.

namespace
{
const juce::String windowTitle ("Sofrex Vibrato version 1.0.05 - R1806");

juce::String run (const juce::StringArray& command, int timeoutMs = 5000)
{
    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return {};

    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (timeoutMs);
    return output;
}

bool haveDesktopTools()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()
           && juce::File ("/usr/bin/xdotool").existsAsFile();
}

juce::StringArray findWindows (const juce::String& title = windowTitle)
{
    return juce::StringArray::fromLines (run ({ "xdotool", "search", "--name", title }).trim());
}

using Clock = std::chrono::steady_clock;

/** Waits for the program's window to appear; its X window id, or empty. */
juce::String waitForWindow (const juce::String& title = windowTitle, int timeoutMs = 10000)
{
    juce::String found;
    waitFor ([&] { return (found = DesktopActions::findWindow (title)).isNotEmpty(); }, timeoutMs);
    return found;
}

struct Geometry
{
    int x = 0, y = 0, width = 0, height = 0;
};

Geometry geometryOf (const juce::String& window)
{
    Geometry g;

    for (auto line : juce::StringArray::fromLines (run ({ "xdotool", "getwindowgeometry", "--shell", window })))
    {
        const auto value = line.fromFirstOccurrenceOf ("=", false, false).getIntValue();

        if (line.startsWith ("X="))      g.x = value;
        if (line.startsWith ("Y="))      g.y = value;
        if (line.startsWith ("WIDTH="))  g.width = value;
        if (line.startsWith ("HEIGHT=")) g.height = value;
    }

    return g;
}

constexpr int settleMs = 1200; // time for the program to react to a click, also on a loaded machine

void press (const Geometry& window, int x, int y)
{
    run ({ "xdotool", "mousemove", juce::String (window.x + x), juce::String (window.y + y), "click", "1" });
}

void click (const Geometry& window, int x, int y)
{
    press (window, x, y);
    juce::Thread::sleep (settleMs);
}

/** The program holds the simulated pedal's port for an upload. */
bool pedalIsStreaming()
{
    return uploadHoldsPort (SimulatedPedalDeviceLayer::deviceIdentifier);
}

class AppProcess : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! haveDesktopTools())
            GTEST_SKIP() << "needs a display with xdotool (scripts/test runs under xvfb-run)";
    }

    void TearDown() override
    {
        if (program.isRunning())
            program.kill();
    }

    /** Starts the program with its error output going to a file, so a full pipe never stalls it. */
    void launch (const juce::String& arguments = {}, const juce::String& title = windowTitle)
    {
        const auto command = "exec '" + juce::String (FIRMFLOW_BINARY) + "' " + arguments + " 2>'" + errorLog.getFullPathName() + "'";
        ASSERT_TRUE (program.start (juce::StringArray { "/bin/sh", "-c", command }, 0));
        window = waitForWindow (title);
        ASSERT_TRUE (window.isNotEmpty()) << "no window appeared on display " << DesktopActions::displayName()
                                          << "; the program printed: " << errorLog.loadFileAsString();
        juce::Thread::sleep (500);
    }

    juce::ChildProcess program;
    juce::String window;
    juce::TemporaryFile errorLogFile { ".log" };
    juce::File errorLog { errorLogFile.getFile() };
};
} // namespace

TEST_F (AppProcess, OpensOneFixedSizeWindowAndASecondLaunchOpensNoOther)
{
    launch();

    const auto g = geometryOf (window);
    EXPECT_EQ (g.width, 650);
    EXPECT_EQ (g.height, 400);

    // Neither the window's resizable border nor the maximise button changes its size.
    run ({ "xdotool", "mousemove", juce::String (g.x + 648), juce::String (g.y + 398),
           "mousedown", "1", "mousemove", juce::String (g.x + 800), juce::String (g.y + 600), "mouseup", "1" });
    click (g, 65, 16);
    const auto after = geometryOf (window);
    EXPECT_EQ (after.width, 650);
    EXPECT_EQ (after.height, 400);

    juce::ChildProcess second;
    ASSERT_TRUE (second.start (juce::StringArray { FIRMFLOW_BINARY }));
    EXPECT_TRUE (second.waitForProcessToFinish (10000));
    EXPECT_EQ (second.getExitCode(), 0u);

    auto windows = findWindows();
    windows.removeEmptyStrings();
    EXPECT_EQ (windows.size(), 1);
    EXPECT_TRUE (program.isRunning());
}

TEST_F (AppProcess, ClosingTheWindowDuringAnUploadAsksAndStopAndCloseQuitsPromptly)
{
    launch ("--simulate");
    const auto g = geometryOf (window);

    // Where the panel puts its widgets in the 650 x 400 window (26-pixel title bar). Each step
    // waits for what the click does, as a user looks before the next click.
    using namespace DesktopActions;
    const auto at = [&] (int x, int y, const std::function<bool()>& effect, int effectMs = 3000, int presses = 3)
    { return pressUntil (g.x + x, g.y + y, effect, effectMs, presses); };
    const auto question = [] { return findShownWindow ("^The update is running$"); };

    ASSERT_TRUE (at (325, 169, menuIsShown)) << "the port selector did not open";
    // "Simulated pedal", the only device here: the menu closes and the update button turns
    // green. A menu takes no click in its first moments, and a press on the panel does nothing.
    ASSERT_TRUE (at (99, 242, [&] { return ! menuIsShown() && looksGreen (g.x + 556, g.y + 259); })) << "the pedal was not chosen";
    ASSERT_TRUE (at (587, 259, pedalIsStreaming)) << "the upload did not start";

    // The close button, on the left of the title bar. The upload runs, so the program asks
    // first; nothing stops before the answer.
    ASSERT_TRUE (at (19, 16, [&] { return question().isNotEmpty(); })) << "no question";
    const auto q = geometryOf (question());
    EXPECT_TRUE (program.isRunning());
    EXPECT_TRUE (pedalIsStreaming());

    // Its two buttons sit side by side below the middle, "Stop and close" on the right. The
    // upload's thread ends within one pacing wait: the port is free again well inside 2 s of
    // the press that took; the toolkit's own teardown after it is not what is judged here.
    auto pressedAt = Clock::now();
    const auto stopAndClose = [&]
    {
        pressedAt = Clock::now();
        DesktopActions::press (q.x + q.width / 2 + 40, q.y + q.height * 95 / 100 - 10);
    };
    stopAndClose();

    for (int retry = 0; retry < 3 && ! waitFor ([&] { return question().isEmpty(); }, 1500); ++retry)
        stopAndClose();

    ASSERT_TRUE (waitFor ([] { return ! pedalIsStreaming(); }, 10000)) << "the upload did not stop";
    const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - pressedAt).count();
    EXPECT_LT (tookMs, 2000);

    ASSERT_TRUE (program.waitForProcessToFinish (15000));
    EXPECT_EQ (program.getExitCode(), 0u);

    const auto errors = errorLog.loadFileAsString();
    EXPECT_FALSE (errors.contains ("killing thread by force")) << errors;
}

// An X server of the test's own: Linux only, as is the X server.
#if JUCE_LINUX
TEST_F (AppProcess, TellsTheWindowManagerItsFixedSizeWorksFromTheKeyboardAndPrintsNothing)
{
    // Keys go to whichever window has the input focus: this runs on a display of its own, where
    // no other test's window can take it. The script plays the user; this test watches the port.
    const TemporaryFolder folder ("firmflow-keys");
    ASSERT_TRUE (folder.exists());
    const auto image = folder.getChildFile ("keys.syx");
    const auto bytes = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (20), PedalSysexFormat::placeholderManufacturerId);
    ASSERT_TRUE (image.replaceWithData (bytes.data(), bytes.size())); // about 4.2 s of streaming

    const juce::String script = R"(
        out=$1; bin=$2; image=$3
        "$bin" --simulate --firmware "$image" 2>"$out/errors" & pid=$!
        for i in $(seq 200); do w=$(xdotool search --name '^keys version' | head -1); [ -n "$w" ] && break; sleep 0.05; done
        sleep 1
        for key in Down Tab space; do xdotool key $key; sleep 0.3; done
        touch "$out/keys-sent"
        sleep 7
        xprop -id "$w" WM_NORMAL_HINTS > "$out/hints"
        eval $(xdotool getwindowgeometry --shell "$w"); x=$X
        xdotool mousemove $((X + 325)) $((Y + 13)) mousedown 1 sleep 0.3 mousemove $((X + 375)) $((Y + 43)) sleep 0.3 mouseup 1
        sleep 0.5
        xdotool mousemove 5 5
        sleep 1.2
        eval $(xdotool getwindowgeometry --shell "$w"); echo $((X - x)) > "$out/moved-by"
        xprop -id "$w" WM_NORMAL_HINTS > "$out/hints-after-move"
        kill $pid; wait $pid
    )";

    const OwnDisplay display;
    ASSERT_TRUE (display.isReady()) << display.failure();

    juce::ChildProcess user;
    ASSERT_TRUE (user.start (juce::StringArray { "/usr/bin/env", display.environment(), "/bin/bash", "-c", script, "keys",
                                                 folder.getFolder().getFullPathName(), FIRMFLOW_BINARY, image.getFullPathName() },
                             0));

    const auto portIsTaken = [] { return uploadHoldsPort (SimulatedPedalDeviceLayer::deviceIdentifier); };
    const auto whatTheProgramSaid = [&]
    { return "on " + display.describe() + "; the program printed: " + folder.getChildFile ("errors").loadFileAsString(); };

    // No click: the keys went to the window, which started at the port selector; the window
    // holds the pedal's port while it streams and lets go when it is done.
    ASSERT_TRUE (waitFor ([&] { return folder.getChildFile ("keys-sent").exists(); }, 15000)) << whatTheProgramSaid();
    EXPECT_TRUE (waitFor (portIsTaken, 3000)) << "the keys started no upload " << whatTheProgramSaid();
    EXPECT_TRUE (waitFor ([&] { return ! portIsTaken(); }, 15000)) << "the upload did not end";
    ASSERT_TRUE (user.waitForProcessToFinish (30000));

    // The window manager is told the fixed size, also after a move by the title bar (the
    // toolkit writes the hints anew, without the limits, whenever it moves the window).
    for (const auto* name : { "hints", "hints-after-move" })
    {
        const auto hints = folder.getChildFile (name).loadFileAsString();
        EXPECT_TRUE (hints.contains ("program specified minimum size: 650 by 400")) << name << ": " << hints;
        EXPECT_TRUE (hints.contains ("program specified maximum size: 650 by 400")) << name << ": " << hints;
    }

    EXPECT_EQ (folder.getChildFile ("moved-by").loadFileAsString().trim(), "50");

    // Nothing of libasound's, nothing of the X server's missing atoms.
    EXPECT_EQ (folder.getChildFile ("errors").loadFileAsString(), "");
}

#endif
