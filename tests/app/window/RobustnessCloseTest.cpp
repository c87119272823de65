#include "app/MessageBoxSeam.h"
#include "app/window/WineRepaintWorkaround.h"
#include "support/TestApplication.h"
#include "support/UpdaterWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

// Closing the window, or quitting, at any moment of an upload: the upload thread must end
// on its own (never by force), and the window must be gone within 1500 ms of the request (a thread ended by force takes 2000).
// Under the sanitizers (scripts/sanitize) the same runs must leave no report.

namespace
{
using Clock = std::chrono::steady_clock;
using Format = PedalSysexFormat;

// The limit tells a thread that ended on its own from one ended by force (after 2000 ms),
// with room for a loaded machine and the sanitizers' runtimes (352 ms seen against an earlier
// 300). Under wine (the Windows tests) a window alone takes a few hundred ms to go, and far
// longer on a busy machine: there the thread's end is timed apart from the window's.
const bool underWine = WineRepaintWorkaround::isRunningUnderWine();
const double quitWithinMs = 1500.0;
const double windowGoneWithinMs = 15000.0;

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

/**
    How an upload is ended: the window's close button (which stops the upload, then asks to
    quit), or a quit from elsewhere (Ctrl-C, the desktop's quit command), after which the
    application's shutdown deletes the window straight away.
*/
enum class Ending
{
    closeButton,
    quit
};

class RobustnessClose : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        application = TestApplication::create();
        const auto seed = std::random_device {}();
        random.seed (seed);
        RecordProperty ("seed", (int) seed);
        std::cout << "seed " << seed << "\n";
    }

    /** A window with the pedal chosen, sending the given image or, without one, the built-in image's bytes. */
    void open (const Format::Bytes& image = {})
    {
        updater = std::make_unique<UpdaterWindow> (image);
        ASSERT_EQ (updater->panel->getFirmware()->getSize(), image.empty() ? (juce::int64) ZarnVibratoFirmwareClass::codeSize : (juce::int64) image.size());

        updater->choosePedal();
        ASSERT_TRUE (updater->panel->getUpdateButton()->isEnabled());
    }

    /** Ends the upload the given way and deletes the window; fails unless that took less than quitWithinMs. */
    void endAndCheck (Ending ending)
    {
        auto* window = updater->window.get();
        auto* protocol = updater->panel->protocol;
        const int quitRequests = application->quitRequests;
        const auto messagesBefore = updater->verdict().messages;
        const auto start = Clock::now();

        if (ending == Ending::closeButton)
        {
            // While the upload runs the close button asks first; the user chooses to stop it.
            MessageBoxSeam::startRecording();
            window->closeButtonPressed();
            MessageBoxSeam::answer (MainWindow::stopAndCloseAnswer);
            MessageBoxSeam::stopRecording();

            // The close button waits for the thread before it asks to quit, so the teardown
            // never has a running thread to end by force.
            EXPECT_FALSE (protocol->isThreadRunning());
            EXPECT_EQ (application->quitRequests.load(), quitRequests + 1);
        }
        else if (underWine)
        {
            // The request the teardown makes, alone: the thread must end on its own.
            protocol->signalThreadShouldExit();
            pumpMessagesUntil ([protocol] { return ! protocol->isThreadRunning(); }, (int) windowGoneWithinMs);
        }

        const auto threadEnded = Clock::now();
        updater->destroy();
        const auto end = Clock::now();
        const auto msSince = [start] (Clock::time_point t) { return std::chrono::duration<double, std::milli> (t - start).count(); };
        const char* how = ending == Ending::closeButton ? "close button" : "quit";

        // A thread that had to be ended by force would hold the teardown up for 2000 ms.
        if (underWine)
        {
            EXPECT_LT (msSince (threadEnded), quitWithinMs) << how;
            EXPECT_LT (msSince (end), windowGoneWithinMs) << how;
        }
        else
        {
            EXPECT_LT (msSince (end), quitWithinMs) << how;
        }

        // Nothing goes out after the request but the message that was being handed over then.
        EXPECT_LE (updater->verdict().messages, messagesBefore + 1);
        updater.reset();
    }

    Ending nextEnding() { return (++rounds % 2 == 0) ? Ending::closeButton : Ending::quit; }

    int randomMs (int from, int to) { return std::uniform_int_distribution<int> (from, to) (random); }

    /** Runs the message loop until the upload has shown at least that progress. */
    bool waitForProgress (double progress)
    {
        return pumpMessagesUntil ([&] { return updater->panel->protocol->getProgress() >= progress; }, 10000);
    }

    /**
        Opening, three data blocks, closing: about 650 ms of pacing. The progress shows 0.67
        once the second block's wait is over, just before the last block is handed over, and
        1.0 once the last block's wait is over, just before the closing message.
    */
    static Format::Bytes shortImage()
    {
        return Format::buildImage (Format::makeStandInPayload (3), Format::placeholderManufacturerId);
    }

    std::unique_ptr<TestApplication> application;
    std::unique_ptr<UpdaterWindow> updater;
    std::mt19937 random;
    int rounds = 0;
};
} // namespace

TEST_F (RobustnessClose, AtTheStartAndInTheMiddleOfTheBuiltInImage)
{
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (i);
        open();
        updater->pressUpdate();

        // At once (before the thread has sent anything), or anywhere in the first seconds:
        // in a pacing wait, a transport change, or a progress broadcast on the upload thread.
        if (i >= 2)
            pumpMessages (randomMs (1, 2500));

        endAndCheck (nextEnding());
    }
}

TEST_F (RobustnessClose, DuringTheLastTwoMessages)
{
    const auto image = shortImage();

    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (i);
        open (image);
        updater->pressUpdate();

        // Anywhere from the hand-over of the last data block, through its 209 ms wait, to the
        // closing message and its 13 ms.
        ASSERT_TRUE (waitForProgress (0.67)) << updater->verdict().describe();
        pumpMessages (randomMs (0, 230));
        endAndCheck (nextEnding());
    }
}

TEST_F (RobustnessClose, DuringTheFinalTexts)
{
    const auto image = shortImage();

    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (i);
        open (image);
        updater->pressUpdate();

        if (i % 2 == 0)
        {
            // The closing message is going or has gone: the thread is in its last wait, or
            // setting "Update completed" and enabling the transport.
            ASSERT_TRUE (waitForProgress (1.0)) << updater->verdict().describe();
            pumpMessages (randomMs (0, 20));
        }
        else
        {
            // The text has arrived; the thread may still be enabling the transport.
            ASSERT_TRUE (pumpMessagesUntil ([&] { return updater->statusLine() == "Update progress: Update completed"; }));
        }

        endAndCheck (nextEnding());
    }
}

TEST_F (RobustnessClose, AtRandomMomentsOfAShortUpload)
{
    const auto image = shortImage();

    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE (i);
        open (image);
        updater->pressUpdate();
        pumpMessages (randomMs (1, 800));
        endAndCheck (nextEnding());
    }
}
