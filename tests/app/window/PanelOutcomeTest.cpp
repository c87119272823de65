#include "lookandfeel/ColourScheme.h"
#include "support/MessageLoop.h"
#include "support/UpdaterWindow.h"

#include <gtest/gtest.h>

#include <functional>

// The window decides on the outcome of a pass, never on the words of its status line: each
// way a pass can end leaves the buttons as they always were, and no wording moves them.

namespace
{
using Format = PedalSysexFormat;
using Kind = UploadOutcome::Kind;

/** What the user can do after a pass, and what the window holds off. */
struct Shown
{
    bool updateEnabled;
    juce::Colour updateColour;
    bool transportEnabled;
    bool failureShown;
    bool screenSaverEnabled;

    bool operator== (const Shown& other) const
    {
        return updateEnabled == other.updateEnabled && updateColour == other.updateColour && transportEnabled == other.transportEnabled
               && failureShown == other.failureShown && screenSaverEnabled == other.screenSaverEnabled;
    }
};

void PrintTo (const Shown& shown, std::ostream* out)
{
    *out << "{ update " << (shown.updateEnabled ? "enabled " : "disabled ") << shown.updateColour.toDisplayString (true)
         << ", transport " << (shown.transportEnabled ? "enabled" : "disabled") << ", failure " << (shown.failureShown ? "shown" : "hidden")
         << ", screen saver " << (shown.screenSaverEnabled ? "on" : "held off") << " }";
}

Shown shownBy (const ContentComp& panel)
{
    const auto* button = panel.getUpdateButton();
    return { button->isEnabled(), button->findColour (juce::TextButton::buttonColourId), panel.getTransport()->isEnabled(),
             panel.getFailureLabel()->getText().isNotEmpty(), juce::Desktop::isScreenSaverEnabled() };
}

/** A green update button for another try. */
Shown updateAgain()
{
    return { true, ColourScheme::updateButtonConnected, true, false, true };
}

/** The port dropped as for any dropped port, with the failure below the bar. */
Shown portDropped()
{
    return { false, ColourScheme::updateButtonDisconnected, true, true, true };
}

struct Case
{
    const char* name;
    std::function<void (UpdaterWindow&)> arrange;
    Kind kind;
    int messagesHandedOver;
    Shown shown;
};

void cutLastMessage (UpdaterWindow& updater)
{
    // Whole when the window read it; the pass finds its last message unended.
    auto* bytes = const_cast<juce::uint8*> (updater.panel->getFirmware()->getCodePtr());
    bytes[updater.panel->getFirmware()->getSize() - 1] = 0x00;
}

class PanelOutcome : public testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
    }
};
} // namespace

TEST_F (PanelOutcome, EachOutcomeLeavesTheButtonsAsItAlwaysDidWhateverTheStatusSays)
{
    // Two data blocks: the opening message, two blocks, the closing message.
    const Case cases[] = {
        { "completed", [] (UpdaterWindow&) {}, Kind::completed, 4, updateAgain() },
        { "damaged image", cutLastMessage, Kind::damagedImage, 0, updateAgain() },
        { "pedal lost", [] (UpdaterWindow& updater) { updater.pedal->unplugAfter (2); }, Kind::pedalLost, 2, portDropped() },
    };

    // The texts of every ending, and words no version ever showed.
    const juce::String wordings[] = {
        "Update completed",
        "Firmware image is damaged",
        "Update failed: the pedal stopped taking data after message 1 of 4. Reconnect it in update mode and press update again.",
        "Uploading firmware",
        "All done, the pedal is happy",
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UpdaterWindow updater (Format::buildImage (Format::makeStandInPayload (2), Format::placeholderManufacturerId));
        updater.choosePedal();
        c.arrange (updater);
        updater.pressUpdate();

        auto* panel = updater.panel;
        ASSERT_TRUE (pumpMessagesUntil ([&] { return panel->getOutcome().hasEnded() && ! panel->protocol->isThreadRunning(); }, 10000));
        EXPECT_EQ (panel->getOutcome(), (UploadOutcome { c.kind, c.messagesHandedOver }));

        // The status line and the port's drop come through the message loop.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return shownBy (*panel) == c.shown; }, 3000));
        pumpMessages (100);
        EXPECT_EQ (shownBy (*panel), c.shown);

        for (const auto& wording : wordings)
        {
            SCOPED_TRACE (wording);
            panel->protocol->setProgressText (wording);
            ASSERT_TRUE (pumpMessagesUntil ([&] { return updater.statusLine() == "Update progress: " + wording; }, 2000));
            EXPECT_EQ (shownBy (*panel), c.shown);
        }
    }
}
