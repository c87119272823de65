/*
 * Drives the main window inside the test process and checks its title, colours and buttons, then
 * what its close button does with and without an upload running. The close tests select the
 * simulated pedal, start an upload through the panel and read the pedal's message count to tell
 * whether data still flows. MessageBoxSeam records the questions the window asks, and a test plays
 * the user by answering them. The transport's broadcasts arrive through the message loop, so a
 * test has to pump messages before it can rely on their effect.
 */
#include "app/window/MainWindow.h"
#include "app/MessageBoxSeam.h"
#include "app/window/ContentComp.h"
#include "firmware/FirmwareBaseClass.h"
#include "protocol/ProtocolBaseClass.h"
#include "support/MessageLoop.h"
#include "transport/InterfaceBaseClass.h"
#include "transport/SimulatedPedal.h"

#include <gtest/gtest.h>

namespace
{
bool hasDisplay()
{
    // Without a display there is no primary one and the pointer is null; the window tests then
    // skip instead of failing.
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

TEST (MainWindow, RevisionZeroLeavesTheRevisionOutOfTheTitle)
{
    // Needs no window and so no display: the title text comes from this record. Revision 0 drops
    // the " - R..." part that the built-in image's title ends with.
    FirmwareBaseClass record ("Sofrex Vibrato", "1.0.05", 0);
    EXPECT_EQ (record.getDescription(), "Sofrex Vibrato version 1.0.05");
    EXPECT_EQ (record.getVersionWithRevision(), "1.0.05");
}

/** The close button during an upload asks; each answer, and a close with no upload running. */
class MainWindowClose : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        // Recording starts before the window exists, so that a box opened while it is being built
        // is recorded too.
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
        // Also runs after a skipped SetUp, when the window is still null. After the test that
        // keeps updating, the upload is still going when the window is destroyed here. The panel
        // pointer dangles from this point on.
        window.reset();
        MessageBoxSeam::stopRecording();
    }

    void startUpload()
    {
        // Calls the handler directly, so no mouse event has to travel through the desktop first.
        // Waiting for three messages, and not just for a running thread, puts the close in the
        // middle of a transfer.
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
    // Asks for at least two more messages, because one may already have been on its way when the
    // count was read: with 3 before, the wait ends at 5.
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
    // The answer is acted on before this call returns: the thread is checked right after it, with
    // no messages pumped between. The time taken therefore includes stopping the thread.
    ASSERT_TRUE (MessageBoxSeam::answer (MainWindow::stopAndCloseAnswer));
    const auto took = juce::Time::getMillisecondCounter() - start;

    EXPECT_FALSE (panel->protocol->isThreadRunning());
    EXPECT_LT (took, 500u); // one pacing wait at most, never the toolkit's 2000 ms kill

    // Read once the thread has ended, so a higher count after the 300 ms of pumping would mean a
    // message was sent late.
    const auto messages = panel->getSimulatedPedal()->getVerdict().messages;
    pumpMessages (300);
    EXPECT_EQ (panel->getSimulatedPedal()->getVerdict().messages, messages); // nothing more went out
}

TEST_F (MainWindowClose, WithNoUploadRunningItClosesWithoutAsking)
{
    window->closeButtonPressed();
    EXPECT_TRUE (MessageBoxSeam::recorded().empty());
    // With no box recorded there is nothing to answer, which the seam reports as false.
    EXPECT_FALSE (MessageBoxSeam::answer (MainWindow::stopAndCloseAnswer));
}
