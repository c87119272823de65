/*
 * Runs the program's export and verify commands and compares exit codes, printed text and files on
 * disk with exact expectations. The export tests work in a temporary folder of their own, so
 * counting its entries shows whether a write left something behind. The verify tests build small
 * images in memory, put them in a temporary file and have the program report on it. Reports are
 * compared as whole strings, so a change in wording, spacing or image size has to be made here
 * too.
 */
#include "firmware/PedalSysexFormat.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS // see support/ProgramRun.h

// export writes the built-in image; verify reads an image file and says what it holds.

namespace
{
class ExportCommand : public testing::Test
{
protected:
    ExportCommand() { folder.createDirectory(); }
    ~ExportCommand() override { folder.deleteRecursively(); }

    static juce::MemoryBlock builtInImage()
    {
        // An image that cannot be read leaves this block empty, and the comparison with the
        // exported bytes then fails.
        juce::MemoryBlock bytes;
        juce::File (FIRMFLOW_BUILTIN_SYX).loadFileAsData (bytes);
        return bytes;
    }

    // Initialised before the constructor's body runs, which needs the path to create the
    // directory. The fresh UUID keeps tests that run at the same time out of each other's folder.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("firmflow-export-" + juce::Uuid().toString());
};
} // namespace

TEST_F (ExportCommand, WritesTheBuiltInImageByteForByteAndVerifyFindsItFit)
{
    const auto run = runProgram ({ "export", "built in.syx" }, { false, folder });
    ASSERT_EQ (run.exitCode, 0) << run.errors;
    EXPECT_TRUE (run.output.contains ("237821 bytes")) << run.output;

    juce::MemoryBlock written;
    ASSERT_TRUE (folder.getChildFile ("built in.syx").loadFileAsData (written));
    EXPECT_EQ (written, builtInImage());

    // Nothing else is left beside it: the temporary file was renamed into place.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // Counted again with hidden files included, since the first count would miss a leftover whose
    // name starts with a dot.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    const auto verify = runProgram ({ "verify", "built in.syx" }, { false, folder });
    EXPECT_EQ (verify.exitCode, 0) << verify.output << verify.errors;
    // The sizes add up as 9 + 397 x 599 + 9 = 237821 bytes, with 397 x 512 = 203264 of payload.
    // The pacing is 397 x 209 + 2 x 13 = 82999 ms, which is rounded to 1:23.
    EXPECT_EQ (verify.output,
               "built in.syx: fit to send\n"
               "  messages      399: the opening message, 397 data blocks, the closing message\n"
               "  bytes         237821\n"
               "  data blocks   397, numbered 0 to 396, 203264 payload bytes\n"
               "  manufacturer  00 7F 7F\n"
               "  upload time   1:23 (82999 ms of pacing)\n");
    EXPECT_EQ (verify.errors, "");
}

TEST_F (ExportCommand, ReplacesAnExistingFileWholeAndKeepsALinkToIt)
{
    const auto target = folder.getChildFile ("image.syx");
    // These 400000 bytes are more than the image's 237821, so a tail of old text left after the
    // new content would make the comparison fail.
    ASSERT_TRUE (target.replaceWithText (juce::String::repeatedString ("old ", 100000)));
    const auto link = folder.getChildFile ("link.syx");
    ASSERT_TRUE (target.createSymbolicLink (link, true));

    // The second pass exports to the link's own path. A rename onto that path would turn the link
    // into a plain file, so the image has to go to the file it points at.
    for (const auto& path : { target, link })
    {
        SCOPED_TRACE (path.getFileName());
        const auto run = runProgram ({ "export", path.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.errors;

        juce::MemoryBlock written;
        ASSERT_TRUE (target.loadFileAsData (written));
        EXPECT_EQ (written, builtInImage());
        EXPECT_TRUE (link.isSymbolicLink());
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);
    }
}

TEST (VerifyCommand, ReportsWhatAFitImageHolds)
{
    const auto image = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (3), { 0x00, 0x21, 0x09 });
    const juce::TemporaryFile file (".syx");
    ASSERT_TRUE (file.getFile().replaceWithData (image.data(), image.size()));

    const auto run = runProgram ({ "verify", file.getFile().getFullPathName() });
    EXPECT_EQ (run.exitCode, 0) << run.errors;
    // The same sums with three blocks: 9 + 3 x 599 + 9 = 1815 bytes and 3 x 209 + 2 x 13 = 653 ms.
    // The manufacturer differs from the built-in image's, so the report must take it from the
    // file.
    EXPECT_EQ (run.output,
               file.getFile().getFullPathName() + ": fit to send\n"
               "  messages      5: the opening message, 3 data blocks, the closing message\n"
               "  bytes         1815\n"
               "  data blocks   3, numbered 0 to 2, 1536 payload bytes\n"
               "  manufacturer  00 21 09\n"
               "  upload time   0:01 (653 ms of pacing)\n");
}

TEST (VerifyCommand, ListsEveryProblemWithItsMessageAndByte)
{
    auto image = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (3), PedalSysexFormat::placeholderManufacturerId);
    image[9 + 100] = 0x90;      // inside block 0
    image[9 + 599 + 6] = 0x53;  // block 1's command
    const juce::TemporaryFile file (".syx");
    ASSERT_TRUE (file.getFile().replaceWithData (image.data(), image.size()));

    const auto run = runProgram ({ "verify", file.getFile().getFullPathName() });
    EXPECT_EQ (run.exitCode, 1);
    // Block 1 starts at 9 + 599 = 608, so its command is at 614. With that command unknown the
    // block is not counted: block 2, at 608 + 599 = 1207, comes where 1 is still expected, and the
    // closing message at 1806 finds 2 blocks instead of 3. Block 0 counts in spite of its bad
    // byte.
    EXPECT_EQ (run.output,
               file.getFile().getFullPathName() + ": not fit to send, 4 problems:\n"
               "  message 2 at byte 109: byte 0x90 inside the message, where only 7-bit data bytes (below 0x80) belong\n"
               "  message 3 at byte 614: unknown command 0x53 0x00\n"
               "  message 4 at byte 1207: data block 2 where block 1 belongs\n"
               "  message 5 at byte 1806: the data blocks give the count 3, but 2 came before the closing message\n");
}

#endif
