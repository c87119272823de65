#include "support/CommandRun.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <iostream>

// The whole built-in image from the command line, in real time (about 83 s): exported,
// checked, and uploaded from the exported file to the simulated pedal, which accepts it.
// The commands run in this process, with string streams.

TEST (UploadCommandSlow, TheExportedImagePassesVerifyAndTheSimulatedPedalAcceptsItsUpload)
{
    const TemporaryFolder folder ("firmflow-slow");
    ASSERT_TRUE (folder.exists());
    const auto image = folder.getChildFile ("vibrato.syx").getFullPathName();

    const auto exported = runCommand ({ "export", image });
    ASSERT_EQ (exported.exitCode, 0) << exported.errors;

    const auto verified = runCommand ({ "verify", image });
    ASSERT_EQ (verified.exitCode, 0) << verified.output << verified.errors;
    EXPECT_TRUE (verified.output.contains ("fit to send"));

    const auto started = juce::Time::getMillisecondCounter();
    const auto upload = runCommand ({ "upload", "--simulate", "--port", "Simulated pedal", "--firmware", image });
    const auto tookMs = juce::Time::getMillisecondCounter() - started;
    ASSERT_EQ (upload.exitCode, 0) << upload.output << upload.errors;

    // Without a terminal: one line for each tenth, the last at 100 %.
    juce::StringArray tenths;

    for (const auto& line : juce::StringArray::fromLines (upload.output))
        if (line.contains (" %  "))
            tenths.add (line.upToFirstOccurrenceOf (" %", false, false).trim());

    EXPECT_EQ (tenths.size(), 10) << upload.output;
    EXPECT_EQ (tenths.strings.getLast(), "100");
    EXPECT_TRUE (upload.output.contains ("100 %  399/399 messages  0:00 left\nUpdate completed\n")) << upload.output;
    EXPECT_TRUE (upload.output.contains ("Simulated pedal: accepted: 397 blocks, 203264 payload bytes")) << upload.output;
    EXPECT_GE (tookMs, 82999u);
    std::cout << "the built-in image from the command line took " << tookMs << " ms (82999 ms of pacing)\n";
}
