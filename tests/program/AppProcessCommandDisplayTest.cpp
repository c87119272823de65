/*
 * Runs the upload and station commands in turn against the simulated pedal, and destroys each
 * one's X server once progress shows. The command must still finish with exit code 0 and no word
 * of the X server in its errors. Both runs read the same image file, but each needs a live display
 * to start on.
 */
#include "firmware/PedalSysexFormat.h"
#include "support/OwnDisplay.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

// A command started from a desktop's terminal, with nohup, outlives the desktop: its X server
// going away must not end the update.

#if JUCE_LINUX

TEST (AppProcessCommandWithoutDisplay, AnUploadGoesOnWhenTheDesktopsXServerGoesAway)
{
    const TemporaryFolder folder ("firmflow-no-x");
    ASSERT_TRUE (folder.exists());
    const auto image = folder.getChildFile ("short.syx");
    const auto bytes = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (20), PedalSysexFormat::placeholderManufacturerId);
    ASSERT_TRUE (image.replaceWithData (bytes.data(), bytes.size())); // about 4.2 s of streaming

    auto display = std::make_unique<OwnDisplay>();
    ASSERT_TRUE (display->isReady()) << display->failure();

    for (const auto* command : { "upload", "station" })
    {
        SCOPED_TRACE (command);

        // The first pass uses the display made before the loop; the second finds it reset and
        // makes another.
        if (display == nullptr)
            display = std::make_unique<OwnDisplay>();

        ASSERT_TRUE (display->isReady()) << display->failure();
        const juce::StringArray arguments = juce::String (command) == "upload"
                                                ? juce::StringArray { "upload", "--simulate", "--port", "Simulated pedal", "--firmware", image.getFullPathName() }
                                                : juce::StringArray { "station", "--simulate", "--count", "1", "--firmware", image.getFullPathName() };
        RunningProgram program (arguments, { false, {}, { display->environment() } });

        // A percentage means the command is under way. An early exit also ends the wait, so a
        // failed start reaches the exit code check without using up the 10 s.
        ASSERT_TRUE (waitFor ([&] { return program.output().contains ("%") || ! program.isRunning(); }, 10000)) << program.errors();
        display.reset(); // the session ends

        ASSERT_TRUE (program.waitForExit (20000)) << program.output() << program.errors();
        EXPECT_EQ (program.exitCode(), 0) << program.output() << program.errors();
        EXPECT_FALSE (program.errors().contains ("X server")) << program.errors();
    }
}

#endif
