#include "app/MessageBoxSeam.h"
#include "app/window/ContentComp.h"
#include "protocol/ProtocolBaseClass.h"
#include "support/MessageLoop.h"
#include "transport/InterfaceBaseClass.h"
#include "transport/SimulatedPedal.h"

#include <gtest/gtest.h>

// A whole update through the panel, as a user runs it, in real time (about 83 s).
TEST (PanelUploadSlow, TheButtonComesBackAtDoneBeforeUpdateCompletedAndThePedalAcceptsTheImage)
{
    ContentComp panel (nullptr, WindowOptions { true, {} }); // as --simulate asks
    panel.setSize (650, 374);
    panel.getTransport()->setOutputDevice (1); // the simulated pedal: no real ports here
    pumpMessages();
    ASSERT_TRUE (panel.getUpdateButton()->isEnabled());

    panel.buttonClicked (panel.getUpdateButton());
    EXPECT_FALSE (panel.getUpdateButton()->isEnabled());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.getProgressLabel()->getText() == "Update progress: Uploading firmware"; }));

    bool transportDisabledWhileSending = false;
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    {
                                        transportDisabledWhileSending |= ! panel.getTransport()->isEnabled();
                                        return panel.getUpdateButton()->isEnabled();
                                    },
                                    120000));
    EXPECT_TRUE (transportDisabledWhileSending);
    EXPECT_EQ (panel.getProgressLabel()->getText(), "Update progress: Uploading firmware"); // two messages to go
    // The bar's value follows on the message thread, right behind the button.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return panel.getShownProgress() == ProtocolBaseClass::Done; }, 1000));

    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel.getProgressLabel()->getText() == "Update progress: Update completed"; }, 5000));
    pumpMessagesUntil ([&] { return ! panel.protocol->isThreadRunning(); }, 2000);
    EXPECT_TRUE (panel.getTransport()->isEnabled());
    EXPECT_TRUE (panel.getUpdateButton()->isEnabled());

    const auto verdict = panel.getSimulatedPedal()->getVerdict();
    EXPECT_TRUE (verdict.isAccepted()) << verdict.describe();
    EXPECT_EQ (verdict.blocks, 397);
}
