/*
 * Builds firmware records from missing, unreadable and good paths, then checks what each record
 * holds and which message box was raised. The fixture records message boxes for the length of a
 * test and gives the test a folder of its own. A failure case first puts a path into the bad
 * state, then builds the record and hands it to the shared check, which wants an empty record and
 * exactly one box. The successful read wants no box and a byte-for-byte copy that outlives a
 * change to the file.
 */
#include "app/MessageBoxSeam.h"
#include "firmware/FirmwareFormFileClass.h"
#include "firmware/ZarnVibratoFirmwareClass.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Compared in full with the recorded message, so the spelling, the line break and the space after
// it all count.
const juce::String notFoundText = "A firmware file was specified, but it could not be found.\n The application will use the build-in firmware version.";
const juce::String unreadableText = "A firmware file was specified, but it could not be read.\n The application will use the build-in firmware version.";

class FirmwareFile : public testing::Test
{
protected:
    FirmwareFile()
    {
        // Recording has to run before a test builds its record, or the box would be missed by the
        // check.
        MessageBoxSeam::startRecording();
        folder.createDirectory();
    }

    ~FirmwareFile() override
    {
        MessageBoxSeam::stopRecording();
        // This also removes the file left with no permissions: on Linux, deleting needs write
        // access to the folder, not to the file.
        folder.deleteRecursively();
    }

    void expectEmptyRecordAndOneBox (const FirmwareFormFileClass& record, const juce::String& title, const juce::String& text)
    {
        EXPECT_EQ (record.getCodePtr(), nullptr);
        EXPECT_EQ (record.getSize(), 0);
        EXPECT_EQ (record.getProduct(), "");
        EXPECT_EQ (record.getVersion(), "");
        EXPECT_EQ (record.getRevision(), 0);

        const auto boxes = MessageBoxSeam::recorded();
        // Stops this helper before boxes[0] is read from an empty list; a second box fails here
        // too.
        ASSERT_EQ (boxes.size(), 1u);
        EXPECT_EQ (boxes[0].icon, juce::MessageBoxIconType::NoIcon);
        EXPECT_EQ (boxes[0].title, title);
        EXPECT_EQ (boxes[0].message, text);
    }

    // One folder per test: parallel tests would otherwise pick the same free name at once.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("firmflow-file-test-" + juce::Uuid().toString());
};
} // namespace

TEST_F (FirmwareFile, AMissingFileIsAnnouncedAndLeavesTheRecordEmpty)
{
    // The path is fixed and lies outside the test's folder, so its absence is checked rather than
    // assumed.
    ASSERT_FALSE (juce::File ("/tmp/none.bin").exists());
    const FirmwareFormFileClass record ("/tmp/none.bin");
    expectEmptyRecordAndOneBox (record, "File /tmp/none.bin not found", notFoundText);
}

TEST_F (FirmwareFile, ADirectoryCountsAsMissing)
{
    const FirmwareFormFileClass record (folder.getFullPathName());
    expectEmptyRecordAndOneBox (record, "File " + folder.getFullPathName() + " not found", notFoundText);
}

TEST_F (FirmwareFile, AFileIsReadWholeAndNamesTheImage)
{
    const auto file = folder.getChildFile ("firmware.bin");
    ASSERT_TRUE (file.replaceWithData (ZarnVibratoFirmwareClass::code, ZarnVibratoFirmwareClass::codeSize));

    std::unique_ptr<FirmwareBaseClass> record (new FirmwareFormFileClass (file.getFullPathName()));

    EXPECT_TRUE (MessageBoxSeam::recorded().empty());
    // The product is the file name without its extension: firmware.bin gives "firmware".
    EXPECT_EQ (record->getProduct(), "firmware");
    EXPECT_EQ (record->getVersion(), "");
    EXPECT_EQ (record->getRevision(), 0);
    ASSERT_EQ (record->getSize(), 237821);
    ASSERT_NE (record->getCodePtr(), nullptr);
    EXPECT_NE (record->getCodePtr(), ZarnVibratoFirmwareClass::code);
    EXPECT_EQ (std::memcmp (record->getCodePtr(), ZarnVibratoFirmwareClass::code, 237821), 0);

    // The record owns its copy: the file can change without touching it.
    ASSERT_TRUE (file.replaceWithText ("changed"));
    // The file now starts with 'c' (0x63), so 0xF0 can only come from the record's own memory.
    EXPECT_EQ (record->getCodePtr()[0], 0xF0);
}

TEST_F (FirmwareFile, AFileThatCannotBeOpenedIsAnnouncedAndLeavesTheRecordEmpty)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "Linux only: Windows has no permission bits that keep the owner from reading";
#else
    // Root opens a file whatever its permissions say.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root";

    const auto file = folder.getChildFile ("locked.bin");
    const juce::uint8 message[] { 0xF0, 0xF7 };
    ASSERT_TRUE (file.replaceWithData (message, sizeof (message)));
    // The permissions go last, after the content is written. The file still exists, which is why
    // the expected title says "could not be read" and not "not found".
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0), 0);

    const FirmwareFormFileClass record (file.getFullPathName());
    expectEmptyRecordAndOneBox (record, "File " + file.getFullPathName() + " could not be read", unreadableText);
#endif
}

TEST_F (FirmwareFile, APipeIsNotOpenedSoNothingWaitsForAWriter)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "Linux only: Windows' file system has no FIFOs";
#else
    const auto pipe = folder.getChildFile ("firmware.fifo");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    const FirmwareFormFileClass record (pipe.getFullPathName()); // would block for good if it opened the pipe
    expectEmptyRecordAndOneBox (record, "File " + pipe.getFullPathName() + " could not be read", unreadableText);
#endif
}

TEST_F (FirmwareFile, AFileThatYieldsLessThanItsSizeIsAnnouncedAndLeavesTheRecordEmpty)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "Linux only: a sysfs file";
#endif
    // System files report a page as their size and yield a few bytes: a read that falls short, as root too.
    const juce::File shortFile ("/sys/devices/system/cpu/online");

    // Compares the reported size with the bytes a read really yields, for example 4096 against the
    // 4 bytes of "0-7" and a newline. Without that difference the read would not fall short and
    // the test would prove nothing.
    if (! shortFile.existsAsFile() || shortFile.getSize() <= (juce::int64) shortFile.loadFileAsString().getNumBytesAsUTF8())
        GTEST_SKIP() << "no system file here that yields less than its size";

    const FirmwareFormFileClass record (shortFile.getFullPathName());
    expectEmptyRecordAndOneBox (record, "File /sys/devices/system/cpu/online could not be read", unreadableText);
}
