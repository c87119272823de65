#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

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

juce::StringArray findWindows()
{
    return juce::StringArray::fromLines (run ({ "xdotool", "search", "--name", windowTitle }).trim());
}

/** Waits for the program's window to appear; its X window id, or empty. */
juce::String waitForWindow (int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (juce::Time::getMillisecondCounter() < end)
    {
        auto windows = findWindows();
        windows.removeEmptyStrings();

        if (! windows.isEmpty())
            return windows[0];

        juce::Thread::sleep (50);
    }

    return {};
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
    void launch (const juce::String& arguments = {})
    {
        const auto command = "exec '" + juce::String (FIRMFLOW_BINARY) + "' " + arguments + " 2>'" + errorLog.getFullPathName() + "'";
        ASSERT_TRUE (program.start (juce::StringArray { "/bin/sh", "-c", command }, 0));
        window = waitForWindow();
        ASSERT_TRUE (window.isNotEmpty()) << "no window appeared";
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

TEST_F (AppProcess, ClosingTheWindowDuringAnUploadQuitsPromptly)
{
    launch ("--simulate");
    const auto g = geometryOf (window);

    // Where the panel puts its widgets in the 650 x 400 window (26-pixel title bar).
    click (g, 325, 169);  // the port selector
    click (g, 99, 242);   // "Simulated pedal", the only device here
    click (g, 587, 259);  // update
    juce::Thread::sleep (2000);

    const auto start = juce::Time::getMillisecondCounter();
    press (g, 19, 16); // the close button, on the left of the title bar
    ASSERT_TRUE (program.waitForProcessToFinish (5000));
    const auto took = juce::Time::getMillisecondCounter() - start;

    EXPECT_EQ (program.getExitCode(), 0u);
    EXPECT_LT (took, 2000u); // the thread ends within one pacing wait; the rest is the program's exit

    const auto errors = errorLog.loadFileAsString();
    EXPECT_FALSE (errors.contains ("killing thread by force")) << errors;
}
