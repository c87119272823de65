#include "firmware/SysexImageWalk.h"
#include "lookandfeel/ColourScheme.h"
#include "support/MessageLoop.h"
#include "support/UpdaterWindow.h"
#include "transport/MidiInterfaceClass.h"

#include <gtest/gtest.h>

// What the user sees of an upload's ends: pressing update as the last messages go out, and
// an image that turns out damaged when the upload looks at it.

namespace
{
using Format = PedalSysexFormat;

const juce::String completed ("Update progress: Update completed");

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

/** A short image: the opening message, two data blocks, the closing message. */
Format::Bytes shortImage()
{
    return Format::buildImage (Format::makeStandInPayload (2), Format::placeholderManufacturerId);
}

int messagesIn (const Format::Bytes& image)
{
    return (int) SysexImageWalk (image.data(), image.size()).getMessages().size();
}

/** A left click on the update button as the mouse gives one: pressed and released over it, at once. */
void clickUpdateButton (UpdaterWindow& updater)
{
    auto* button = updater.panel->getUpdateButton();
    const auto centre = button->getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const auto event = [&] (juce::ModifierKeys mods)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, mods, juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                 button, button, now, centre, now, 1, false);
    };

    juce::Component& component = *button; // where the handlers are public
    component.mouseDown (event (juce::ModifierKeys::leftButtonModifier));
    component.mouseUp (event (juce::ModifierKeys()));
}

class PanelUpdate : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
    }
};
} // namespace

TEST_F (PanelUpdate, PressingUpdateAsTheLastTwoMessagesGoOutStartsNothingAndSendsNothingMore)
{
    const auto image = shortImage();
    const auto numMessages = messagesIn (image);
    ASSERT_EQ (numMessages, 4);

    // Pressed once the pedal has the last but one message (the last is still to come), and
    // once it has the last (the upload has yet to show its end).
    for (const auto pressAfter : { numMessages - 1, numMessages })
    {
        SCOPED_TRACE ("pressed after message " + juce::String (pressAfter));
        bool pressedInTime = false;

        // The last message's wait is 13 ms: a press that comes too late is tried again.
        for (int attempt = 0; attempt < 3 && ! pressedInTime; ++attempt)
        {
            UpdaterWindow updater (image);
            updater.choosePedal();
            updater.pressUpdate();

            ASSERT_TRUE (pumpMessagesUntil ([&] { return updater.verdict().messages >= pressAfter; }, 10000));

            if (updater.statusLine() == completed || updater.verdict().messages != pressAfter)
                continue;

            pressedInTime = true;
            EXPECT_FALSE (updater.panel->getUpdateButton()->isEnabled());
            clickUpdateButton (updater);

            ASSERT_TRUE (pumpMessagesUntil ([&] { return updater.statusLine() == completed && ! updater.panel->protocol->isThreadRunning(); }, 10000));
            pumpMessages (500); // a second pass would have sent its first message by now

            EXPECT_EQ (updater.verdict().messages, numMessages) << updater.verdict().describe();
            EXPECT_TRUE (updater.verdict().isAccepted()) << updater.verdict().describe();
            EXPECT_EQ (updater.statusLine(), completed);
            EXPECT_DOUBLE_EQ (updater.panel->getShownProgress(), ProtocolBaseClass::Done);
            EXPECT_TRUE (updater.panel->getUpdateButton()->isEnabled());
            EXPECT_TRUE (updater.panel->getTransport()->isEnabled());

            // The same click on the enabled button does start an upload: the one above was refused.
            clickUpdateButton (updater);
            EXPECT_TRUE (updater.panel->protocol->isThreadRunning());
            EXPECT_FALSE (updater.panel->getUpdateButton()->isEnabled());
        }

        EXPECT_TRUE (pressedInTime) << "the upload ended before each of the presses";
    }
}

TEST_F (PanelUpdate, ADamagedImageIsToldSendsNothingAndLeavesUpdateReadyForAnotherTry)
{
    const auto image = shortImage();
    UpdaterWindow updater (image);
    updater.choosePedal();

    // The image was whole when the window read it; the upload finds its last message unended.
    auto* bytes = const_cast<juce::uint8*> (updater.panel->getFirmware()->getCodePtr());
    const auto last = (size_t) updater.panel->getFirmware()->getSize() - 1;
    ASSERT_EQ (bytes[last], 0xF7);
    bytes[last] = 0x00;

    updater.pressUpdate();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return updater.statusLine() == "Update progress: Firmware image is damaged"; }, 5000)) << updater.statusLine();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! updater.panel->protocol->isThreadRunning(); }, 5000));
    pumpMessages (100);

    EXPECT_EQ (updater.verdict().messages, 0);
    EXPECT_DOUBLE_EQ (updater.panel->getShownProgress(), 0.0);
    EXPECT_TRUE (updater.panel->getUpdateButton()->isEnabled());
    EXPECT_EQ (updater.panel->getUpdateButton()->findColour (juce::TextButton::buttonColourId), ColourScheme::updateButtonConnected);
    EXPECT_TRUE (updater.panel->getTransport()->isEnabled()); // the port can be changed
    EXPECT_EQ (updater.panel->getFailureLabel()->getText(), ""); // the status line says it all
    EXPECT_TRUE (juce::Desktop::isScreenSaverEnabled()); // no longer held off

    // Whole again, the next press sends it.
    bytes[last] = 0xF7;
    clickUpdateButton (updater);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return updater.statusLine() == completed; }, 10000)) << updater.statusLine();
    EXPECT_EQ (updater.verdict().messages, messagesIn (image));
}

TEST_F (PanelUpdate, APortListedBeforeItOpensTurnsTheButtonGreenOnceItOpensOrLeavesItRed)
{
    // A pedal just restarted in its update mode: listed at once, opened a second later, or never.
    for (const bool opens : { true, false })
    {
        SCOPED_TRACE (opens ? "opens after 1 s" : "never opens");
        UpdaterWindow updater (shortImage());
        auto* transport = &updater.panel->getMidiTransport();
        pumpMessages (20);

        if (! opens)
            transport->setOpenRetry ({ 50, 500 });

        const auto start = juce::Time::getMillisecondCounter();
        updater.pedal->opensOnlyAfter (opens ? 1000 : 3600 * 1000);
        transport->setOutputDevice (UpdaterWindow::pedalItemId);
        pumpMessages (20);
        EXPECT_FALSE (updater.panel->getUpdateButton()->isEnabled());

        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! transport->isRetryingOutputOpen(); }, 8000));
        pumpMessages (20);
        const auto elapsed = (int) (juce::Time::getMillisecondCounter() - start);

        const auto* button = updater.panel->getUpdateButton();
        EXPECT_EQ (button->isEnabled(), opens);
        EXPECT_EQ (button->findColour (juce::TextButton::buttonColourId), opens ? ColourScheme::updateButtonConnected : ColourScheme::updateButtonDisconnected);
        EXPECT_GE (elapsed, opens ? 1000 : 500);

        if (opens)
        {
            updater.pressUpdate();
            ASSERT_TRUE (pumpMessagesUntil ([&] { return updater.statusLine() == completed; }, 10000));
            EXPECT_TRUE (updater.verdict().isAccepted()) << updater.verdict().describe();
        }
    }
}
