/*
 * Makes files and targets that the commands must turn down, then runs verify, upload and export on
 * them through the command line and checks the exit status and the wording. Verify and upload
 * share one list, badFiles, and must name the same problem for the same file. Several of its
 * entries are a small sound image damaged in one place, so the message number and byte offset to
 * expect can be worked out from the image's layout.
 */
#include "firmware/FirmwareImageCheck.h"
#include "firmware/PedalSysexFormat.h"
#include "support/CommandRun.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#if ! JUCE_WINDOWS
    #include <sys/stat.h>
#endif

// Bad files given to verify and to upload: each is refused with exit 1 and a message that
// names the problem; upload sends nothing (it never reaches the port), nothing crashes.
// The commands run in this process, with string streams.

namespace
{
using Format = PedalSysexFormat;

/** Opening, three data blocks, closing: 1815 bytes. */
Format::Bytes shortImage()
{
    return Format::buildImage (Format::makeStandInPayload (3), Format::placeholderManufacturerId);
}

// The opening message has 9 bytes and a data message 599, so blocks 0, 1 and 2 start at bytes 9,
// 608 and 1207 and the closing message at 1806. Blocks count from 0 here but messages in the
// expected texts from 1, with the opening as message 1, so block 2 is message 4.
constexpr size_t blockOffset (int blockNumber)
{
    return Format::controlMessageBytes + (size_t) blockNumber * Format::dataMessageBytes;
}

class CommandLineBadInput : public testing::Test
{
protected:
    juce::File write (const juce::String& name, const Format::Bytes& bytes) const { return temporary.write (name, bytes.data(), bytes.size()); }

    // The damage is done to a newly built image, so the file has that one fault and the message to
    // expect is known.
    juce::File withImage (const juce::String& name, const std::function<void (Format::Bytes&)>& damage) const
    {
        auto image = shortImage();
        damage (image);
        return write (name, image);
    }

    struct Case
    {
        const char* name;
        juce::File file;
        juce::String problem; // what the message must name
    };

    std::vector<Case> badFiles() const
    {
        std::vector<Case> cases;
        cases.push_back ({ "a missing file", folder.getChildFile ("missing.syx"), "missing.syx: no such file" });
        cases.push_back ({ "a directory", folder, "a directory, not a file" });
        cases.push_back ({ "an empty file", write ("empty.syx", {}), "the image has no bytes" });

        Format::Bytes noise (4096);
        juce::Random random (1459);
        for (auto& byte : noise)
            byte = (juce::uint8) random.nextInt (256);
        // Chance could put 0xF0 here, the byte that begins a message, and move the complaint
        // elsewhere; a set value pins it to byte 0.
        noise[0] = 0x3A;
        cases.push_back ({ "random bytes", write ("noise.syx", noise), "message 1 at byte 0: expected 0xF0, found 0x3A" });

        // The image fills bytes 0 to 1814, so the added byte is where a sixth message would begin.
        cases.push_back ({ "a stray byte after the last message", withImage ("stray.syx", [] (auto& b) { b.push_back (0x00); }),
                           "message 6 at byte 1815: expected 0xF0, found 0x00" });
        cases.push_back ({ "a message without 0xF7", withImage ("cut.syx", [] (auto& b) { b.pop_back(); }),
                           "message 5 at byte 1806: no 0xF7 before the end of the image" });
        // Both messages stay whole and trade places, so the order of the blocks is all that is
        // wrong. It shows at the first of them, message 2.
        cases.push_back ({ "a data block out of order",
                           withImage ("swapped.syx", [] (auto& b) { std::swap_ranges (b.begin() + blockOffset (0), b.begin() + blockOffset (1), b.begin() + blockOffset (1)); }),
                           "message 2 at byte 9: data block 1 where block 0 belongs" });
        // 0x80 is the lowest value with the top bit set, which data bytes inside a SysEx message
        // may not have. Block 2 starts at 1207, so the text must name byte 1247.
        cases.push_back ({ "a byte of 0x80 inside a message", withImage ("high.syx", [] (auto& b) { b[blockOffset (2) + 40] = 0x80; }),
                           "message 4 at byte " + juce::String ((int) blockOffset (2) + 40) + ": byte 0x80 inside the message" });

        // Sparse: one byte over the limit costs no disk space.
        const auto huge = folder.getChildFile ("huge.syx");
        {
            // The inner scope closes the stream, so the file has its full length before a test
            // reads it.
            juce::FileOutputStream out (huge);
            // Seeking to 16777216 and writing one byte there makes the length 16777217.
            out.setPosition (FirmwareImageCheck::maxFileBytes);
            out.writeByte (0);
        }
        cases.push_back ({ "a huge file", huge, "16777217 bytes, more than the 16 MiB" });

#if ! JUCE_WINDOWS // Windows' file system has no FIFOs
        // A pipe that nobody writes to would block a reader for ever.
        const auto pipe = folder.getChildFile ("pipe.syx");
        mkfifo (pipe.getFullPathName().toRawUTF8(), 0644);
        cases.push_back ({ "a pipe", pipe, "not a regular file" });
#endif
        return cases;
    }

    // Declared before folder, which refers into it: members are initialised in the order of their
    // declaration.
    const TemporaryFolder temporary { "firmflow-bad-input" };
    const juce::File& folder = temporary.getFolder();
};
} // namespace

TEST_F (CommandLineBadInput, VerifyRefusesEachBadFileAndNamesTheProblem)
{
    for (const auto& c : badFiles())
    {
        SCOPED_TRACE (c.name);
        const auto run = runCommand ({ "verify", c.file.getFullPathName() });

        EXPECT_EQ (run.exitCode, 1) << run.output << run.errors;
        EXPECT_TRUE ((run.output + run.errors).contains (c.problem)) << run.output << run.errors;
        EXPECT_FALSE (run.output.contains ("fit to send\n"));
    }
}

TEST_F (CommandLineBadInput, UploadRefusesEachBadFileBeforeItOpensThePort)
{
    for (const auto& c : badFiles())
    {
        SCOPED_TRACE (c.name);
        const auto run = runCommand ({ "upload", "--simulate", "--port", "Simulated pedal", "--firmware", c.file.getFullPathName() });

        EXPECT_EQ (run.exitCode, 1) << run.output << run.errors;
        EXPECT_TRUE (run.errors.contains (c.problem)) << run.errors;
        EXPECT_TRUE (run.errors.contains ("nothing was sent")) << run.errors;

        // Refused before the port was chosen: the stream never began and the pedal heard nothing.
        EXPECT_FALSE (run.output.contains ("Uploading firmware")) << run.output;
        EXPECT_FALSE (run.output.contains ("Simulated pedal:")) << run.output;
    }
}

TEST_F (CommandLineBadInput, UploadToAPortThatIsNotListedPrintsTheListAndExitsWithTwo)
{
    const auto image = write ("fine.syx", shortImage());

    for (const auto& port : { "Simulated pedel", "99" })
    {
        SCOPED_TRACE (port);
        const auto run = runCommand ({ "upload", "--simulate", "--port", port, "--firmware", image.getFullPathName() });

        EXPECT_EQ (run.exitCode, 2);
        EXPECT_TRUE (run.errors.contains ("there is no output port \"" + juce::String (port) + "\"")) << run.errors;
        // The number at the start of the row is left out, as it depends on how many ports the
        // machine has.
        EXPECT_TRUE (run.errors.contains ("\tSimulated pedal\tfirmflow-simulated-pedal\t-\n")) << run.errors;
        EXPECT_FALSE (run.output.contains ("Uploading firmware"));
    }
}

TEST_F (CommandLineBadInput, ExportWritesNothingWhereItCannotReplaceAFile)
{
    const auto noFolder = folder.getChildFile ("no such folder").getChildFile ("out.syx");

    struct Target
    {
        const char* name;
        juce::String path;
        juce::String problem;
    } const targets[] = {
        { "a directory", folder.getFullPathName(), "a directory, not a file" },
        { "a missing folder", noFolder.getFullPathName(), "there is no folder" },
#if ! JUCE_WINDOWS
        { "a device", "/dev/null", "not a regular file" },
#endif
    };

    // Counted through all subfolders, so a temporary file left behind by a refused export would
    // show as well.
    const auto before = folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no).size();

    for (const auto& c : targets)
    {
        SCOPED_TRACE (c.name);
        const auto run = runCommand ({ "export", c.path });

        EXPECT_EQ (run.exitCode, 1);
        EXPECT_TRUE (run.errors.contains (c.problem)) << run.errors;
        EXPECT_TRUE (run.errors.contains ("nothing was written")) << run.errors;
    }

    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no).size(), before);
    EXPECT_FALSE (noFolder.getParentDirectory().exists());
#if ! JUCE_WINDOWS
    // An export that replaced its target by renaming a new file over it would leave a regular file
    // here.
    EXPECT_TRUE (std::filesystem::is_character_file ("/dev/null"));
#endif
}
