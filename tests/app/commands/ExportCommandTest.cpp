/*
 * Runs `export` and `verify` and compares their exit codes, texts and raw bytes with the built-in
 * image file and with small images made here. Most runs go through runCommand or runCommandIn,
 * where a flag stands in for a terminal; one test starts the built program to get a real pipe and
 * a real terminal. Expected reports are written out in full, so a change of wording in `verify`
 * has to be made here too. The offsets used to damage images rest on the layout of a 9-byte
 * opening message, 599-byte data blocks and a 9-byte closing message.
 */
#include "firmware/PedalSysexFormat.h"
#include "support/CommandRun.h"
#include "support/FileSha256.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

// export writes the built-in image; verify reads an image file and says what it holds. The
// commands run in this process, with string streams; the pipe and the terminal that export -
// writes to are the real program's.

namespace
{
// Gives each test a folder of its own, which the tests also count files in: anything extra that a
// test writes there changes those counts.
class ExportCommand : public testing::Test
{
protected:
    ExportCommand() { folder.createDirectory(); }
    ~ExportCommand() override { folder.deleteRecursively(); }

    // Reads the file anew on each call, so a caller may alter the bytes it gets without touching
    // what other checks compare with.
    static juce::MemoryBlock builtInImage()
    {
        juce::MemoryBlock bytes;
        juce::File (FIRMFLOW_BUILTIN_SYX).loadFileAsData (bytes);
        return bytes;
    }

    // The random part of the name keeps tests that run at the same time out of each other's
    // folders. The member is initialised before the constructor's body creates the directory.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("firmflow-export-" + juce::Uuid().toString());
};
} // namespace

TEST_F (ExportCommand, WritesTheBuiltInImageByteForByteAndVerifyFindsItFit)
{
    const auto run = runCommandIn (folder, { "export", "built in.syx" });
    ASSERT_EQ (run.exitCode, 0) << run.errors;
    EXPECT_TRUE (run.output.contains ("237821 bytes")) << run.output;

    juce::MemoryBlock written;
    ASSERT_TRUE (folder.getChildFile ("built in.syx").loadFileAsData (written));
    EXPECT_EQ (written, builtInImage());

    // Nothing else is left beside it: the temporary file was renamed into place.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counts again with hidden files included, so a leftover temporary file whose name starts with
    // a dot is noticed as well.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    const auto verify = runCommandIn (folder, { "verify", "built in.syx" });
    EXPECT_EQ (verify.exitCode, 0) << verify.output << verify.errors;
    // The figures hang together: 1 + 397 + 1 = 399 messages, 9 + 397 * 599 + 9 = 237821 bytes and
    // 397 * 512 = 203264 payload bytes. The time is not cut to whole seconds: 82999 ms reads 1:23,
    // not 1:22.
    EXPECT_EQ (verify.output,
               "built in.syx: fit to send\n"
               "  messages      399: the opening message, 397 data blocks, the closing message\n"
               "  bytes         237821\n"
               "  data blocks   397, numbered 0 to 396, 203264 payload bytes\n"
               "  manufacturer  00 7F 7F\n"
               "  upload time   1:23 (82999 ms of pacing)\n"
               "  sha256        "
                   + sha256sumOf (folder.getChildFile ("built in.syx")) + "\n");
    EXPECT_EQ (verify.errors, "");
}

TEST_F (ExportCommand, ReplacesAnExistingFileWholeAndKeepsALinkToIt)
{
    const auto target = folder.getChildFile ("image.syx");
    // The old content is 400000 bytes, longer than the image's 237821. Writing over it without
    // shortening the file would leave old text after the image, and the comparison would fail.
    ASSERT_TRUE (target.replaceWithText (juce::String::repeatedString ("old ", 100000)));
    const auto link = folder.getChildFile ("link.syx");

    if (! target.createSymbolicLink (link, true))
        GTEST_SKIP() << "no symbolic links here (Windows without the right to make them)";

    for (const auto& path : { target, link })
    {
        SCOPED_TRACE (path.getFileName());
        const auto run = runCommand ({ "export", path.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.errors;

        juce::MemoryBlock written;
        // Read through the target in both rounds, so an export to the link has to leave the image
        // in the file that the link points to.
        ASSERT_TRUE (target.loadFileAsData (written));
        EXPECT_EQ (written, builtInImage());
        // Renaming a new file onto the link's own path would turn the link into a regular file;
        // the export has to resolve the link first.
        EXPECT_TRUE (link.isSymbolicLink());
        // Just the target and the link: no temporary file stays behind, hidden ones included.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
    }
}

TEST (VerifyCommand, ReportsWhatAFitImageHolds)
{
    // The manufacturer bytes differ from the built-in image's 00 7F 7F, so the report can only be
    // right if it takes them from the file.
    const auto image = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (3), { 0x00, 0x21, 0x09 });
    const juce::TemporaryFile file (".syx");
    ASSERT_TRUE (file.getFile().replaceWithData (image.data(), image.size()));

    const auto run = runCommand ({ "verify", file.getFile().getFullPathName() });
    EXPECT_EQ (run.exitCode, 0) << run.errors;
    // Here 653 ms of pacing reads 0:01, so a short upload is not shown as taking no time. The
    // first line repeats the path as it was given.
    EXPECT_EQ (run.output,
               file.getFile().getFullPathName() + ": fit to send\n"
               "  messages      5: the opening message, 3 data blocks, the closing message\n"
               "  bytes         1815\n"
               "  data blocks   3, numbered 0 to 2, 1536 payload bytes\n"
               "  manufacturer  00 21 09\n"
               "  upload time   0:01 (653 ms of pacing)\n"
               "  sha256        "
                   + sha256sumOf (file.getFile()) + "\n");
}

TEST (VerifyCommand, ListsEveryProblemWithItsMessageAndByte)
{
    auto image = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (3), PedalSysexFormat::placeholderManufacturerId);
    // Offset 109 lies in message 2, which starts at 9 right after the opening message. The block
    // still counts as received despite the bad byte.
    image[9 + 100] = 0x90;      // inside block 0
    // Block 1 is message 3 and starts at 9 + 599 = 608, so its command is at 614. With an unknown
    // command it no longer counts as a data block, which brings two further problems: block 2 at
    // 1207 comes where block 1 is due, and the closing message at 1806 gives 3 blocks where 2 were
    // counted. Two changed bytes thus give four lines.
    image[9 + 599 + 6] = 0x53;  // block 1's command
    const juce::TemporaryFile file (".syx");
    ASSERT_TRUE (file.getFile().replaceWithData (image.data(), image.size()));

    const auto run = runCommand ({ "verify", file.getFile().getFullPathName() });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_EQ (run.output,
               file.getFile().getFullPathName() + ": not fit to send, 4 problems:\n"
               "  message 2 at byte 109: byte 0x90 inside the message, where only 7-bit data bytes (below 0x80) belong\n"
               "  message 3 at byte 614: unknown command 0x53 0x00\n"
               "  message 4 at byte 1207: data block 2 where block 1 belongs\n"
               "  message 5 at byte 1806: the data blocks give the count 3, but 2 came before the closing message\n");
}

TEST_F (ExportCommand, DashWritesTheImageAloneToTheOutputAndNeverToATerminal)
{
    const auto run = runCommandIn (folder, { "export", "-" });
    EXPECT_EQ (run.exitCode, 0) << run.errors;
    // Compared as raw bytes, not as text: the image holds zero bytes and bytes that are not valid
    // UTF-8, which a juce::String would not keep.
    EXPECT_EQ (juce::MemoryBlock (run.rawOutput.data(), run.rawOutput.size()), builtInImage()) << "the image and nothing else";
    EXPECT_EQ (run.errors, "");
    EXPECT_FALSE (folder.getChildFile ("-").exists());

    // The last argument makes the command believe its output is a terminal. Nothing else differs
    // from the run above, so the refusal depends on that alone.
    const auto terminal = runCommandIn (folder, { "export", "-" }, true);
    EXPECT_EQ (terminal.exitCode, 1);
    EXPECT_TRUE (terminal.errors.contains ("the standard output is a terminal; nothing was written")) << terminal.errors;
    EXPECT_EQ (terminal.rawOutput, "") << "no image bytes on the terminal";
    EXPECT_FALSE (folder.getChildFile ("-").exists());
}

#if ! JUCE_WINDOWS // see support/ProgramRun.h

TEST_F (ExportCommand, DashWritesTheImageAloneIntoTheProgramsPipeAndNeverToItsTerminal)
{
    juce::ChildProcess process; // its standard output is a pipe to this process
    ASSERT_TRUE (process.start (juce::StringArray { FIRMFLOW_BINARY, "export", "-" }, juce::ChildProcess::wantStdOut));

    juce::MemoryOutputStream received;
    char buffer[4096];

    // The pipe has to be emptied before waiting for the exit. The image is larger than a pipe
    // usually holds, so a program whose output nobody reads would block in its write and never
    // end.
    for (;;)
    {
        const auto n = process.readProcessOutput (buffer, sizeof (buffer));

        if (n <= 0)
            break;

        received.write (buffer, (size_t) n);
    }

    ASSERT_TRUE (process.waitForProcessToFinish (10000));
    EXPECT_EQ (process.getExitCode(), 0u);
    EXPECT_EQ (received.getMemoryBlock(), builtInImage()) << "the image and nothing else";

    // script(1) gives the program a terminal, as an interactive shell would.
    const auto command = juce::String (FIRMFLOW_BINARY).quoted ('\'') + " export -";
    // With -e, script returns the exit status of the command it ran, which the check for 1 relies
    // on; -q drops its own messages and /dev/null takes the recording. The command goes through a
    // shell, hence the quotes around the program's path.
    RunningProgram terminal ("/usr/bin/script", { "-qec", command, "/dev/null" }, { false, folder });
    ASSERT_TRUE (terminal.waitForExit (10000));
    EXPECT_EQ (terminal.exitCode(), 1);
    EXPECT_TRUE (terminal.output().contains ("the standard output is a terminal; nothing was written")) << terminal.output();
    // The terminal carries errors and output together, so it cannot be expected to be empty. The
    // limit leaves room for the message but not for an image of 237821 bytes.
    EXPECT_LT (terminal.output().length(), 200) << "no image bytes on the terminal";
    EXPECT_FALSE (folder.getChildFile ("-").exists());
}

#endif

TEST_F (ExportCommand, VerifySha256TellsThePublishedImageFromAFitImageWithOneByteChanged)
{
    auto image = builtInImage();
    const auto published = folder.getChildFile ("published.syx");
    ASSERT_TRUE (published.replaceWithData (image.getData(), image.getSize()));
    const auto sha256 = sha256sumOf (published);
    // A SHA-256 is 32 bytes, so 64 hex digits. Stopping here keeps an empty or cut fingerprint
    // from being used in the cases below.
    ASSERT_EQ (sha256.length(), 64);

    // One payload byte in the middle of the first data block, still 7-bit: the image stays fit to send.
    auto* bytes = static_cast<juce::uint8*> (image.getData());
    // Offset 309 is inside the first block, which spans 9 to 607. XOR changes the byte whatever
    // its value and leaves the top bit alone. Length and structure stay the same, so only the
    // fingerprint can tell the two files apart.
    bytes[9 + 300] ^= 0x01;
    const auto flipped = folder.getChildFile ("flipped.syx");
    ASSERT_TRUE (flipped.replaceWithData (image.getData(), image.getSize()));

    const struct Case
    {
        const char* name;
        juce::StringArray arguments;
        int exitCode;
        // Kept apart from the exit code because of the last case: the altered file is fit and
        // there is nothing to compare it with, so the run succeeds without calling it the
        // published image.
        bool isPublished;
    } cases[] = {
        { "the published image", { "verify", published.getFullPathName(), "--sha256", sha256 }, 0, true },
        { "as --sha256=HEX, upper case", { "verify", "--sha256=" + sha256.toUpperCase(), published.getFullPathName() }, 0, true },
        { "pasted with colons", { "verify", published.getFullPathName(), "--sha256", sha256.substring (0, 32) + ":" + sha256.substring (32) }, 0, true },
        { "a payload byte flipped", { "verify", flipped.getFullPathName(), "--sha256", sha256 }, 1, false },
        { "no fingerprint to compare with", { "verify", flipped.getFullPathName() }, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto run = runCommand (c.arguments);

        EXPECT_EQ (run.exitCode, c.exitCode) << run.output << run.errors;
        EXPECT_TRUE (run.output.contains (": fit to send\n")) << run.output;
        // The report shows the fingerprint of the file that was read, not the one given, even when
        // the two differ.
        EXPECT_TRUE (run.output.contains ("  sha256        " + (c.isPublished ? sha256 : sha256sumOf (flipped)) + "\n")) << run.output;
        EXPECT_EQ (run.output.contains ("this is the published image"), c.isPublished) << run.output;
        EXPECT_EQ (run.errors.contains ("the SHA-256 differs from the one given (" + sha256 + "): this is not the published image"), c.exitCode == 1) << run.errors;
    }
}
