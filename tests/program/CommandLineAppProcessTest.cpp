#include "firmware/PedalSysexFormat.h"
#include "support/DesktopActions.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS // see support/ProgramRun.h

// The window form of the command line, run as the real program on the test's display and
// looked at from outside. These start the program's window, so CTest runs them one at a
// time with the other AppProcess suites.

namespace
{
/** Waits for a window whose name matches the pattern; its X window id, or empty. */
juce::String waitForWindow (const juce::String& namePattern, int timeoutMs = 10000)
{
    juce::String found;
    waitFor ([&] { return (found = DesktopActions::findWindow (namePattern)).isNotEmpty(); }, timeoutMs);
    return found;
}

class AppProcessCommandLine : public testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() || ! juce::File ("/usr/bin/xdotool").existsAsFile())
            GTEST_SKIP() << "needs a display with xdotool (scripts/test runs under xvfb-run)";

        ASSERT_TRUE (folder.exists());
    }

    TemporaryFolder folder { "firmflow app option" };
};
} // namespace

TEST_F (AppProcessCommandLine, TheWindowIsTitledFromTheChosenFileAndCommandsRunBesideIt)
{
    const auto image = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (3), PedalSysexFormat::placeholderManufacturerId);
    const auto file = folder.getChildFile ("bench image.syx");
    ASSERT_TRUE (file.replaceWithData (image.data(), image.size()));

    RunningProgram window ({ "--firmware", file.getFullPathName() }, { true, {} });
    ASSERT_TRUE (waitForWindow ("^bench image version").isNotEmpty()) << "no window appeared on display " << DesktopActions::displayName() << "; the program printed: " << window.errors();

    // The command forms take no single-instance lock: they run while the window is open.
    const auto version = runProgram ({ "--version" });
    EXPECT_EQ (version.exitCode, 0);
    EXPECT_EQ (version.output, "Firmflow by Norbane 1.0\n");

    const auto verify = runProgram ({ "verify", file.getFullPathName() });
    EXPECT_EQ (verify.exitCode, 0) << verify.output << verify.errors;

    EXPECT_TRUE (window.isRunning());
}

TEST_F (AppProcessCommandLine, AMissingFileIsExplainedInABoxAndTheWindowOffersTheBuiltInImage)
{
    const auto missing = folder.getChildFile ("none.syx").getFullPathName();
    RunningProgram window ({ "--firmware", missing }, { true, {} });

    // The box comes first; Return presses its button.
    const auto box = waitForWindow ("not found$");
    ASSERT_TRUE (box.isNotEmpty()) << "no box appeared on display " << DesktopActions::displayName() << "; the program printed: " << window.errors();
    EXPECT_EQ (runTool ({ "xdotool", "getwindowname", box }), "File " + missing + " not found");
    EXPECT_TRUE (waitForWindow ("^Sofrex Vibrato version", 500).isEmpty()) << "the window waits for the box";

    runTool ({ "xdotool", "windowfocus", "--sync", box, "key", "Return" });
    EXPECT_TRUE (waitForWindow ("^Sofrex Vibrato version 1.0.05 - R1806$").isNotEmpty()) << window.errors();
    EXPECT_TRUE (window.isRunning());
}

#endif
