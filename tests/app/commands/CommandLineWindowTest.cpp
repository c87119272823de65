/*
 * Builds a real MainWindow from a command line and compares three things: the message boxes raised
 * during construction, the size of the firmware the panel holds, and the texts that name it.
 * MessageBoxSeam collects the boxes in state shared by the whole process, so each window is built
 * after recording starts and the list is read right after construction. Image sizes tell the
 * file's image from the built-in one. The last test gives the same files to the `upload` command
 * and expects the same answer from both.
 */
#include "app/MessageBoxSeam.h"
#include "app/commands/CommandLine.h"
#include "app/window/ContentComp.h"
#include "app/window/MainWindow.h"
#include "firmware/FirmwareBaseClass.h"
#include "firmware/FirmwareImageCheck.h"
#include "firmware/PedalSysexFormat.h"
#include "protocol/ProtocolBaseClass.h"
#include "support/CommandRun.h"
#include "support/MessageLoop.h"
#include "support/TemporaryFolder.h"
#include "transport/InterfaceBaseClass.h"
#include "transport/SimulatedPedal.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

// The window form with --firmware FILE.syx: the panel sends the file's image when it can,
// and otherwise tells why in a box and sends the built-in one. The window's title and the
// info line always name the image that will be sent.

namespace
{
using Format = PedalSysexFormat;

const juce::String builtInTitle ("Sofrex Vibrato version 1.0.05 - R1806");
const juce::String builtInInfo ("This software updater will update your Sofrex Vibrato firmware to version 1.0.05 - R1806");
// The file record's own boxes (missing, unreadable) keep their wording; the panel's say "built-in".
const juce::String recordFallback (".\n The application will use the build-in firmware version.");
// The two fallback texts differ in one letter ("build-in" and "built-in"), and the tests use that
// to tell which side raised a box.
const juce::String panelFallback (".\n The application will use the built-in firmware version.");

class CommandLineWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        ASSERT_TRUE (temporary.exists());
        MessageBoxSeam::startRecording();
    }

    // GoogleTest calls this even when SetUp skipped or failed, so recording may be stopped here
    // without having been started.
    void TearDown() override
    {
        MessageBoxSeam::stopRecording();
    }

    juce::File write (const juce::String& name, const Format::Bytes& bytes) const { return temporary.write (name, bytes.data(), bytes.size()); }

    /** The command line as the toolkit hands it over: arguments with spaces quoted. */
    static juce::String commandLineFor (const juce::File& file)
    {
        return "--simulate --firmware " + file.getFullPathName().quoted();
    }

    // Three blocks keep the upload short. The size is 9 + 3 * 599 + 9 = 1815 bytes, far from the
    // built-in image's 237821, so a size check is enough to tell which image is in use.
    static Format::Bytes shortImage()
    {
        return Format::buildImage (Format::makeStandInPayload (3), Format::placeholderManufacturerId);
    }

    // Must stay above `folder`, which refers into it: members are initialised in the order of
    // declaration. The spaces in the name put spaces in every path, so the quoting in
    // commandLineFor is put to use.
    const TemporaryFolder temporary { "firmflow window option" };
    const juce::File& folder = temporary.getFolder();
};
} // namespace

TEST_F (CommandLineWindow, AFitFileIsTheImageThePanelSendsAndNames)
{
    const auto file = write ("bench image.syx", shortImage());
    MainWindow window (commandLineFor (file));
    auto* panel = window.getContentComp();

    EXPECT_TRUE (MessageBoxSeam::recorded().empty());
    EXPECT_EQ (panel->getFirmware()->getSize(), 1815);
    EXPECT_EQ (window.getName(), "bench image version "); // a file image has no version and no revision
    EXPECT_EQ (panel->getInfoLabel()->getText(), "This software updater will update your Sofrex Vibrato firmware with the image in bench image.syx");

    // And it is what goes out: the simulated pedal takes the file's three blocks.
    panel->getTransport()->setOutputDevice (1);
    // Lets anything the choice of output posted to the message loop run before the button is
    // pressed.
    pumpMessages();
    panel->buttonClicked (panel->getUpdateButton());
    // The upload only advances while messages are pumped. Its pacing takes well under a second for
    // three blocks, so ten seconds is a limit for a hung upload, not an expected time.
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return panel->getProgressLabel()->getText() == "Update progress: Update completed"; },
                                    10000));

    const auto verdict = panel->getSimulatedPedal()->getVerdict();
    EXPECT_TRUE (verdict.isAccepted()) << verdict.describe();
    EXPECT_EQ (verdict.blocks, 3);
}

TEST_F (CommandLineWindow, AFileThatCannotBeUsedIsExplainedAndTheBuiltInImageIsSent)
{
    auto damaged = shortImage();
    // Appended after the closing message, at offset 1815. The five messages before it are whole,
    // which is why the expected text speaks of message 6 at byte 1815.
    damaged.push_back (0x00);

    const auto huge = folder.getChildFile ("huge.syx");
    {
        juce::FileOutputStream out (huge);
        // Seeking to the limit and writing one byte gives a file of 16777216 + 1 bytes without
        // writing the bytes in between. The inner scope closes the stream, so the full size is on
        // disk before a window looks at the file.
        out.setPosition (FirmwareImageCheck::maxFileBytes);
        out.writeByte (0);
    }

    const auto pipe = folder.getChildFile ("pipe.syx");
#if ! JUCE_WINDOWS
    // A plain open of a FIFO for reading waits until a writer comes, and none does here. Code that
    // opened it before checking what kind of file it is would hang this test instead of failing
    // it.
    mkfifo (pipe.getFullPathName().toRawUTF8(), 0644);
#endif

    struct Case
    {
        const char* name;
        juce::File file;
        juce::String titleEnding;
        juce::String reason; // in the box's message
        // Chooses the expected closing words: true where no bytes could be had from the path,
        // false where the file was there and its content or size was refused. An empty file
        // belongs to the second kind, since reading it succeeds.
        bool toldByRecord;
    };

    const Case cases[] = {
        { "a missing file", folder.getChildFile ("none.syx"), "not found", "it could not be found", true },
        { "a directory", folder, "not found", "it could not be found", true },
        { "a pipe", pipe, "could not be read", "it could not be read", true },
        { "an empty file", write ("empty.syx", {}), "is damaged", "it is damaged: the image has no bytes", false },
        { "a stray byte after the last message", write ("stray.syx", damaged), "is damaged", "it is damaged: message 6 at byte 1815: expected 0xF0, found 0x00", false },
        { "a huge file", huge, "is too large", "it is 16777217 bytes, more than the 16 MiB", false },
    };

    for (const auto& c : cases)
    {
#if JUCE_WINDOWS
        if (c.file == pipe)
            continue; // Windows' file system has no FIFOs
#endif
        SCOPED_TRACE (c.name);
        // Starts the list afresh for each case; the check for exactly one box below would
        // otherwise also count the boxes of earlier cases.
        MessageBoxSeam::startRecording();
        MainWindow window (commandLineFor (c.file));
        auto* panel = window.getContentComp();

        const auto boxes = MessageBoxSeam::recorded();
        // Has to be an ASSERT, since the lines below index boxes[0]. It also catches a file that
        // is reported twice, once by the record and once by the panel.
        ASSERT_EQ (boxes.size(), 1u);
        EXPECT_EQ (boxes[0].title, "File " + c.file.getFullPathName() + " " + c.titleEnding);
        EXPECT_TRUE (boxes[0].message.startsWith ("A firmware file was specified, but " + c.reason)) << boxes[0].message;
        EXPECT_TRUE (boxes[0].message.endsWith (c.toldByRecord ? recordFallback : panelFallback)) << boxes[0].message;

        // The built-in image: 9 + 397 * 599 + 9 bytes. Title and info line are checked with it, so
        // the window cannot name the refused file while holding the built-in image.
        EXPECT_EQ (panel->getFirmware()->getSize(), 237821);
        EXPECT_EQ (window.getName(), builtInTitle);
        EXPECT_EQ (panel->getInfoLabel()->getText(), builtInInfo);
    }
}

TEST_F (CommandLineWindow, TheWindowAndUploadTakeOrRefuseTheSameImageFile)
{
    auto strayByte = shortImage();
    strayByte.push_back (0x00);
    auto highByte = shortImage();
    // Index 49 is byte 40 of the first data block, after the 9-byte opening message. 0x80 is the
    // lowest value that no longer fits in 7 bits. The file keeps its length of 1815 bytes, so only
    // a look at the content can refuse it.
    highByte[9 + 40] = 0x80;

    const struct Case
    {
        const char* name;
        juce::File file;
        bool fit;
    } cases[] = {
        { "a fit image", write ("fit image.syx", shortImage()), true },
        { "a stray byte after the last message", write ("stray.syx", strayByte), false },
        { "a byte of 0x80 inside a message", write ("high.syx", highByte), false },
        { "an empty file", write ("empty.syx", {}), false },
        { "a missing file", folder.getChildFile ("none.syx"), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto path = c.file.getFullPathName();

        // The window, given the file on the command line as the program reads it.
        MessageBoxSeam::startRecording();
        const auto parsed = CommandLine::parse ({ "--simulate", "--firmware", path });
        ASSERT_TRUE (parsed.isWindow()) << parsed.error;
        bool windowTakesIt = false;
        {
            MainWindow window (parsed.windowOptions());
            // Both halves are needed: a box means the file was refused, and the size catches a
            // silent fall back to the built-in image. The scope ends here so that the window is
            // gone before the upload command runs.
            windowTakesIt = MessageBoxSeam::recorded().empty() && window.getContentComp()->getFirmware()->getSize() == (int) c.file.getSize();
        }

        const auto upload = runCommand ({ "upload", "--simulate", "--port", "Simulated pedal", "--firmware", path });
        const auto uploadTakesIt = upload.exitCode == 0;

        EXPECT_EQ (windowTakesIt, c.fit);
        EXPECT_EQ (uploadTakesIt, c.fit) << upload.output << upload.errors;
        // Holds in both directions: a refused file must be reported as not sent at all, and a fit
        // one must not bring up these words.
        EXPECT_EQ (upload.errors.contains ("nothing was sent"), ! c.fit) << upload.errors;
    }
}
