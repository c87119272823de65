#include "firmware/PedalSysexFormat.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#if JUCE_LINUX

    #include <unistd.h>

// One upload per port for every account of the machine: the real program run as two
// accounts, root and nobody, each first in turn. The second upload to the port is refused,
// sends nothing, and the first runs to its end. Root is needed to be nobody too (CI runs
// the tests as root).

namespace
{
const juce::String busyText ("firmflow upload: \"Simulated pedal\" is already being updated by another Firmflow; nothing was sent");

/** The program's command line run as nobody, through setpriv, or as this account. */
juce::StringArray asAccount (bool nobody, const juce::StringArray& arguments)
{
    juce::StringArray command;

    if (nobody)
        command.addArray ({ "/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups" });

    command.add (FIRMFLOW_BINARY);
    command.addArray (arguments);
    return command;
}
} // namespace

TEST (UploadLockAccounts, TheSecondAccountsUploadToAPortIsRefusedWhicheverComesFirst)
{
    if (::geteuid() != 0 || ! juce::File ("/usr/bin/setpriv").existsAsFile())
        GTEST_SKIP() << "needs root and setpriv, to run the program as nobody too";

    // 20 blocks: about 4.2 s of pacing, time enough for the second upload to meet the first.
    TemporaryFolder folder;
    const auto image = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (20), PedalSysexFormat::placeholderManufacturerId);
    const auto imageFile = folder.write ("20-blocks.syx", image.data(), image.size());
    const juce::StringArray upload { "upload", "--simulate", "--port", "Simulated pedal", "--firmware", imageFile.getFullPathName() };

    for (const auto nobodyFirst : { false, true })
    {
        SCOPED_TRACE (nobodyFirst ? "nobody first, then root" : "root first, then nobody");

        const auto firstCommand = asAccount (nobodyFirst, upload);
        RunningProgram first (firstCommand[0], juce::StringArray (firstCommand.begin() + 1, firstCommand.size() - 1), {});
        ASSERT_TRUE (first.waitForOutput ("Uploading firmware", 15000)) << first.output() << first.errors();

        const auto secondCommand = asAccount (! nobodyFirst, upload);
        RunningProgram second (secondCommand[0], juce::StringArray (secondCommand.begin() + 1, secondCommand.size() - 1), {});
        ASSERT_TRUE (second.waitForExit (15000));
        EXPECT_EQ (second.exitCode(), 1) << second.output() << second.errors();
        EXPECT_EQ (second.errors().trim(), busyText);
        EXPECT_FALSE (second.output().contains ("Simulated pedal:")) << "its pedal heard nothing: " << second.output();

        ASSERT_TRUE (first.waitForExit (30000));
        EXPECT_EQ (first.exitCode(), 0) << first.output() << first.errors();
        EXPECT_TRUE (first.output().contains ("Simulated pedal: accepted: 20 blocks")) << first.output();
    }
}

#endif
