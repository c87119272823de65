#include "app/ContentComp.h"
#include "app/MainWindow.h"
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
    FirmwareBaseClass record ("Sofrex Vibrato", "1.0.05", 0);
    EXPECT_EQ (record.getDescription(), "Sofrex Vibrato version 1.0.05");
    EXPECT_EQ (record.getVersionWithRevision(), "1.0.05");
}

TEST (MainWindow, ClosingDuringAnUploadStopsTheThreadPromptly)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    auto window = std::make_unique<MainWindow> ("--simulate");
    auto* panel = window->getContentComp();
    panel->getTransport()->setOutputDevice (1); // the simulated pedal: no real ports here
    pumpMessages();
    ASSERT_TRUE (panel->getUpdateButton()->isEnabled());

    panel->buttonClicked (panel->getUpdateButton());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel->getSimulatedPedal()->getVerdict().messages >= 3; }));

    const auto start = juce::Time::getMillisecondCounter();
    window->closeButtonPressed();
    const auto took = juce::Time::getMillisecondCounter() - start;

    EXPECT_FALSE (panel->protocol->isThreadRunning());
    EXPECT_LT (took, 500u); // one pacing wait at most, never the toolkit's 2000 ms kill

    // Teardown deletes the protocol first; the transport and the image outlive the thread.
    window.reset();
}
