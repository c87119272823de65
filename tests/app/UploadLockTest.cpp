#include "app/UploadLock.h"
#include "app/MessageBoxSeam.h"
#include "app/window/ContentComp.h"
#include "firmware/PedalSysexFormat.h"
#include "support/MessageLoop.h"
#include "support/ProgramRun.h"
#include "support/UpdaterWindow.h"
#include "transport/SimulatedPedalDeviceLayer.h"

#include <gtest/gtest.h>

// One upload per port, across processes: the command line and the window each hold the port's
// lock while they stream, and a second upload to that port sends nothing.

TEST (UploadLock, NamesAreSafeFileNamesAndDistinctForDistinctPorts)
{
    juce::StringArray identifiers { "20-0", "firmflow-simulated-pedal", "hw:1,0,0", "/dev/snd/midiC1D0", "a b", "a_20b", "\\\\?\\usb#vid",
                                          // Longer than an abstract socket's name holds once escaped: named by their hashes.
                                          "\\\\?\\usb#vid_1234&pid_5678&mi_01#8&1a2b3c4d&0&0001#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\global",
                                          "\\\\?\\usb#vid_1234&pid_5678&mi_01#8&1a2b3c4d&0&0002#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\global" };
    identifiers.add (juce::CharPointer_UTF8 ("\xc3\x9c" "n" "\xc3\xaf" "code")); // "Ünïcode"
    juce::StringArray names;

    for (const auto& identifier : identifiers)
    {
        SCOPED_TRACE (identifier);
        const auto name = UploadLock::nameFor (identifier);

        EXPECT_TRUE (name.startsWith ("firmflow-upload-")) << name;
        EXPECT_TRUE (name.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._")) << name;
        EXPECT_LE (name.getNumBytesAsUTF8(), (size_t) UploadLock::maxNameLength) << name;
        EXPECT_FALSE (names.contains (name)) << name;
        names.add (name);
    }
}

TEST (UploadLock, IsHeldOnlyWhenTakenAndFreeAgainOnceLetGo)
{
    // Taken means taken: a lock reported held that another take still gets is no lock at all.
    {
        const UploadLock first ("20-0");
        ASSERT_TRUE (first.isHeld());
        EXPECT_FALSE (UploadLock ("20-0").isHeld()) << "a second take of a held port";
        EXPECT_TRUE (UploadLock ("24-0").isHeld()) << "another port is free";
    }

    EXPECT_TRUE (UploadLock ("20-0").isHeld()) << "let go with its holder";
}

#if ! JUCE_WINDOWS // see support/ProgramRun.h

namespace
{
class UploadLockAcrossProcesses : public testing::Test
{
protected:
    UploadLockAcrossProcesses()
    {
        // 20 blocks: about 4.2 s of pacing, time enough for a second upload to meet the first.
        const auto image = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (20), PedalSysexFormat::placeholderManufacturerId);
        imageFile.getFile().replaceWithData (image.data(), image.size());
    }

    /** Starts an upload to the simulated pedal and waits for it to stream. */
    std::unique_ptr<RunningProgram> startFirstUpload()
    {
        auto program = std::make_unique<RunningProgram> (juce::StringArray { "upload", "--simulate", "--port", "Simulated pedal", "--firmware", imageFile.getFile().getFullPathName() });
        EXPECT_TRUE (program->waitForOutput ("Uploading firmware", 10000)) << program->output() << program->errors();
        return program;
    }

    static constexpr const char* busyText = "\"Simulated pedal\" is already being updated by another Firmflow; nothing was sent";

    juce::TemporaryFile imageFile { ".syx" };
};
} // namespace

TEST_F (UploadLockAcrossProcesses, ASecondUploadToThePortRefusesAndSendsNothingWhileTheFirstFinishes)
{
    const auto first = startFirstUpload();

    // Typed another way, the same port: the lock goes by the device, not by the words.
    const auto second = runProgram ({ "upload", "--simulate", "--port=simulated", "--firmware=" + imageFile.getFile().getFullPathName() });
    EXPECT_EQ (second.exitCode, 1);
    EXPECT_EQ (second.errors.trim(), juce::String ("firmflow upload: ") + busyText);
    EXPECT_FALSE (second.output.contains ("Sending")) << second.output;
    EXPECT_FALSE (second.output.contains ("Simulated pedal:")) << "its pedal heard nothing: " << second.output;

    // In this process: the port is taken; another port is free, and held once taken.
    EXPECT_FALSE (UploadLock (SimulatedPedalDeviceLayer::deviceIdentifier).isHeld());
    {
        const UploadLock other ("20-0");
        EXPECT_TRUE (other.isHeld());
        EXPECT_FALSE (UploadLock ("20-0").isHeld()) << "held, it refuses a second take";
    }

    ASSERT_TRUE (first->waitForExit (30000));
    EXPECT_EQ (first->exitCode(), 0) << first->output() << first->errors();
    EXPECT_TRUE (first->output().contains ("Simulated pedal: accepted: 20 blocks")) << first->output();

    // Ended, the first upload has let go of the port.
    EXPECT_TRUE (UploadLock (SimulatedPedalDeviceLayer::deviceIdentifier).isHeld());
}

TEST_F (UploadLockAcrossProcesses, TheWindowRefusesWithABoxWhileTheCommandLineUpdatesThePort)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    MessageBoxSeam::startRecording();
    UpdaterWindow updater (PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (20), PedalSysexFormat::placeholderManufacturerId));
    updater.choosePedal();
    ASSERT_TRUE (updater.panel->getUpdateButton()->isEnabled());

    const auto first = startFirstUpload();
    updater.pressUpdate();
    pumpMessages (300);

    const auto boxes = MessageBoxSeam::recorded();
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].message, busyText);
    EXPECT_EQ (updater.verdict().messages, 0) << "nothing was sent";
    EXPECT_TRUE (updater.panel->getUpdateButton()->isEnabled()) << "the user may try again later";

    // Once the command line is done, the window updates the port.
    ASSERT_TRUE (first->waitForExit (30000));
    updater.pressUpdate();
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return updater.statusLine() == "Update progress: Update completed"; },
                                    20000))
        << updater.statusLine();
    EXPECT_TRUE (updater.verdict().isAccepted());
    EXPECT_EQ (MessageBoxSeam::recorded().size(), 1u);

    // While the window streams, a command-line upload to the port is refused in turn.
    updater.pressUpdate();
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return updater.verdict().messages > 0 && updater.panel->protocol->isThreadRunning(); }));
    const auto second = runProgram ({ "upload", "--simulate", "--port", "Simulated pedal", "--firmware", imageFile.getFile().getFullPathName() });
    EXPECT_EQ (second.exitCode, 1) << second.output << second.errors;
    EXPECT_TRUE (second.errors.contains (busyText)) << second.errors;

    updater.destroy();
    MessageBoxSeam::stopRecording();
}

#endif
