#include "app/window/MainWindow.h"
#include "app/MessageBoxSeam.h"
#include "app/window/ContentComp.h"
#include "firmware/FirmwareBaseClass.h"
#include "firmware/ZarnVibratoFirmwareClass.h"
#include "protocol/ProtocolBaseClass.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/BytesFirmware.h"
#include "support/MessageLoop.h"
#include "support/RecordingTransport.h"
#include "support/TestApplication.h"
#include "support/TemporaryFolder.h"
#include "transport/InterfaceBaseClass.h"
#include "transport/SimulatedPedal.h"

#include <gtest/gtest.h>

namespace
{
bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

TEST (MainWindow, IsTitledFromTheImageAndCarriesThePanel)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    MainWindow window ("");
    EXPECT_EQ (window.getName(), "Sofrex Vibrato version 1.0.05 - R1806");
    EXPECT_EQ (window.getContentComponent(), window.getContentComp());
    EXPECT_EQ (window.getBackgroundColour(), juce::Colour (0xffeff2f3));
    EXPECT_EQ (window.findColour (TemplateLookAndFeel::titleBarColourId), juce::Colour (0xff3273a1));
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_NE (window.getCloseButton(), nullptr);
    EXPECT_NE (window.getMinimiseButton(), nullptr);
    EXPECT_NE (window.getMaximiseButton(), nullptr);
    EXPECT_LT (window.getCloseButton()->getX(), window.getWidth() / 2); // buttons on the left
}

TEST (MainWindow, AnImageFromAFileIsTitledAfterTheFileWithoutARevision)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    // A file carries no revision (0): the title names the file and leaves the revision out,
    // where the built-in image's ends in " - R1806".
    const TemporaryFolder folder ("firmflow-title");
    const auto image = folder.getChildFile ("pedal-image.syx");
    ASSERT_TRUE (image.replaceWithData (ZarnVibratoFirmwareClass::code, ZarnVibratoFirmwareClass::codeSize));

    MessageBoxSeam::startRecording();
    MainWindow window ("--firmware " + image.getFullPathName().quoted());
    MessageBoxSeam::stopRecording();

    EXPECT_TRUE (window.getName().startsWith ("pedal-image version")) << window.getName();
    EXPECT_FALSE (window.getName().contains (" - R")) << window.getName();
    EXPECT_FALSE (window.getName().contains ("R0")) << window.getName();
}

/** The close button during an upload asks; each answer, and a close with no upload running. */
class MainWindowClose : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        MessageBoxSeam::startRecording();
        window = std::make_unique<MainWindow> ("--simulate");
        panel = window->getContentComp();
        panel->getTransport()->setOutputDevice (1); // the simulated pedal: no real ports here

        // The transport's broadcast comes through the message loop, after the window's first
        // paint, which takes a while under the sanitizers.
        ASSERT_TRUE (pumpMessagesUntil ([this] { return panel->getUpdateButton()->isEnabled(); }, 5000));
    }

    void TearDown() override
    {
        window.reset();
        MessageBoxSeam::stopRecording();
    }

    void startUpload()
    {
        panel->buttonClicked (panel->getUpdateButton());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return panel->getSimulatedPedal()->getVerdict().messages >= 3; }));
    }

    std::unique_ptr<MainWindow> window;
    ContentComp* panel = nullptr;
};

TEST_F (MainWindowClose, DuringAnUploadItAsksAndKeepUpdatingGoesOn)
{
    startUpload();
    window->closeButtonPressed();

    const auto boxes = MessageBoxSeam::recorded();
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].title, "The update is running");
    EXPECT_EQ (boxes[0].message, "Closing now stops it, and the pedal must be updated again before it is used.");
    EXPECT_TRUE (panel->protocol->isThreadRunning()); // nothing stops while the question is open

    const auto before = panel->getSimulatedPedal()->getVerdict().messages;
    ASSERT_TRUE (MessageBoxSeam::answer (0)); // "Keep updating", also what Return and Escape give
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel->getSimulatedPedal()->getVerdict().messages > before + 1; }));
    EXPECT_TRUE (panel->protocol->isThreadRunning());
    EXPECT_TRUE (window->isOnDesktop());
}

TEST_F (MainWindowClose, DuringAnUploadStopAndCloseEndsTheThreadPromptly)
{
    startUpload();
    window->closeButtonPressed();
    ASSERT_EQ (MessageBoxSeam::recorded().size(), 1u);

    const auto start = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (MessageBoxSeam::answer (MainWindow::stopAndCloseAnswer));
    const auto took = juce::Time::getMillisecondCounter() - start;

    EXPECT_FALSE (panel->protocol->isThreadRunning());
    EXPECT_LT (took, 500u); // one pacing wait at most, never the toolkit's 2000 ms kill

    const auto messages = panel->getSimulatedPedal()->getVerdict().messages;
    pumpMessages (300);
    EXPECT_EQ (panel->getSimulatedPedal()->getVerdict().messages, messages); // nothing more went out
}

TEST_F (MainWindowClose, WithNoUploadRunningItClosesWithoutAsking)
{
    window->closeButtonPressed();
    EXPECT_TRUE (MessageBoxSeam::recorded().empty());
    EXPECT_FALSE (MessageBoxSeam::answer (MainWindow::stopAndCloseAnswer));
}

TEST_F (MainWindowClose, WithTheUploadHeldUpInADeviceStopAndCloseStillQuitsAfterFiveSeconds)
{
    // A device whose hand-over does not return for 7 s (a stuck driver): the upload thread
    // cannot end when asked. The window waits 5 s for it, then asks to quit all the same.
    const auto application = TestApplication::create();
    RecordingTransport device;
    device.setTxDuration (std::chrono::milliseconds (7000));
    BytesFirmware image (SysexImages::image ({ 9, 9 }));

    // The window stops whichever protocol its panel holds; this one sends to the held-up device.
    std::unique_ptr<ProtocolBaseClass> panelsOwn (panel->protocol);
    panel->protocol = new BasicSysexProtocolClass (&device, &image);
    const juce::ScopeGuard windowGoesFirst { [this] { window.reset(); } }; // it deletes that protocol
    panel->protocol->Upload();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return device.txCount() == 1; }, 2000)); // the thread takes the transport first

    window->closeButtonPressed();
    ASSERT_EQ (MessageBoxSeam::recorded().size(), 1u);

    const auto start = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (MessageBoxSeam::answer (MainWindow::stopAndCloseAnswer));
    const auto took = juce::Time::getMillisecondCounter() - start;

    EXPECT_EQ (application->quitRequests.load(), 1);
    EXPECT_GE (took, 4500u);
    EXPECT_LT (took, 6500u); // before the device lets go
    EXPECT_TRUE (panel->protocol->isThreadRunning());

    // The device lets go at last; the thread, asked to exit, ends without sending more.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! panel->protocol->isThreadRunning(); }, 10000));
    EXPECT_EQ (device.txCount(), 1u);
}
