/*
 * Drives the updater's panel directly and checks what a user would see on it. The fixture builds a
 * fresh panel for each test, which acts through calls such as setOutputDevice, buttonClicked or
 * setProgress and then reads back labels, colours and enabled states. Port changes and upload
 * results come through the message loop, so pumpMessages or pumpMessagesUntil has to run between
 * such an action and its checks. Message boxes go to MessageBoxSeam, where a test can inspect them
 * and give the answer.
 */
#include "app/window/ContentComp.h"
#include "app/MessageBoxSeam.h"
#include "app/window/ZarnHelpWindowContentComp.h"
#include "lookandfeel/ColourScheme.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/MessageLoop.h"
#include "transport/InterfaceBaseClass.h"
#include "transport/MidiInterfaceClass.h"
#include "transport/SimulatedPedal.h"

#include <gtest/gtest.h>

namespace
{
/** A panel as the main window holds it, with the simulated pedal offered (item id 1: no real ports here). */
class ContentCompTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Recording starts before the panel exists, so a box raised during its construction is
        // caught too.
        MessageBoxSeam::startRecording();
        panel = std::make_unique<ContentComp> (nullptr, WindowOptions { true, {} }); // as --simulate asks
        // This fixes the width the layout test works from, and the layout it causes also gives the
        // hidden help window its size.
        panel->setSize (650, 374);
        pumpMessages();
    }

    void TearDown() override
    {
        // The panel goes first, while boxes are still recorded, so one raised during its
        // destruction does not escape the recording.
        panel.reset();
        MessageBoxSeam::stopRecording();
    }

    // Picks the pedal by its item id, so it must be in the list at that moment. The pump lets the
    // port change reach the panel, which only then enables and recolours the update button.
    void choosePedal()
    {
        panel->getTransport()->setOutputDevice (pedalItemId);
        pumpMessages();
    }

    void broadcastFromTransport()
    {
        // A change message is delivered later, from the message loop. Without the pump the panel
        // would not have reacted when the test looks.
        panel->getTransport()->sendChangeMessage();
        pumpMessages();
    }

    // The colour as the button itself resolves it, in its normal state; the toggled-on colour has
    // an id of its own.
    juce::Colour updateButtonColour() const
    {
        return panel->getUpdateButton()->findColour (juce::TextButton::buttonColourId);
    }

    static constexpr int pedalItemId = 1;
    std::unique_ptr<ContentComp> panel;
};
} // namespace

TEST_F (ContentCompTest, LaysOutTheRowsAndTheTexts)
{
    const auto w = panel->getWidth();

    // One widget and the place it must have, written in terms of the panel's width where the
    // widget follows it.
    struct Row
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };

    // At the fixture's width of 650, the full-width rows are 630 wide with a margin of 10 on both
    // sides, and the two buttons start at 546 and end at 640.
    for (auto row : { Row { panel->getInfoLabel(), { 10, 15, w - 20, 50 } },
                      Row { panel->getHelpButton(), { w - 104, 2, 94, 30 } },
                      Row { panel->getStep1Label(), { 10, 70, w - 20, 30 } },
                      Row { panel->getTransport(), { 10, 105, w - 20, 50 } },
                      Row { panel->getStep2Label(), { 10, 165, w - 20, 30 } },
                      Row { panel->getUpdateButton(), { w - 104, 215, 94, 30 } },
                      Row { panel->getProgressBar(), { 10, 215, w - 114, 30 } } })
        EXPECT_EQ (row.component->getBounds(), row.bounds) << row.component->getName();

    // The bar and the button touch: the bar starts at 10 and is 536 wide, so it ends at 546, where
    // the button begins. The button's connected left edge, checked below, relies on that.
    EXPECT_EQ (panel->getProgressBar()->getRight(), panel->getUpdateButton()->getX());
    EXPECT_EQ (panel->getProgressLabel()->getBottom(), panel->getProgressBar()->getY());
    EXPECT_EQ (panel->getProgressLabel()->getWidth(), panel->getProgressBar()->getWidth());

    EXPECT_EQ (panel->getInfoLabel()->getText(),
               "This software updater will update your Sofrex Vibrato firmware to version 1.0.05 - R1806");
    EXPECT_EQ (panel->getStep1Label()->getText(), "STEP1");
    EXPECT_EQ (panel->getStep2Label()->getText(), "STEP2");
    EXPECT_EQ (panel->getProgressLabel()->getText(), "Update progress:");
    EXPECT_EQ (panel->getUpdateButton()->getButtonText(), "update");
    EXPECT_EQ (panel->getUpdateButton()->getTooltip(), "click here to update the product");
    EXPECT_EQ (panel->getHelpButton()->getButtonText(), "Help");
    EXPECT_EQ (panel->getHelpButton()->getTooltip(), "click here to get help");
    EXPECT_EQ (panel->getUpdateButton()->getConnectedEdgeFlags(), juce::Button::ConnectedOnLeft);
    EXPECT_EQ (panel->getFirmware()->getProduct(), "Sofrex Vibrato");
}

// Enabled state and colour are checked together at each step, since the panel sets them separately
// and a port change must move both.
TEST_F (ContentCompTest, UpdateButtonIsRedAndDisabledUntilAPortIsChosen)
{
    EXPECT_FALSE (panel->getUpdateButton()->isEnabled());
    EXPECT_EQ (updateButtonColour(), juce::Colour (0xffff7e7e));
    // Shows where the literal comes from: brighter (0.99) moves each channel towards 255, leaving
    // 1 / 1.99 of the distance. Red's empty channels become 255 - 128.1, cut to 126, which is
    // 0x7e.
    EXPECT_EQ (juce::Colours::red.brighter (0.99f), juce::Colour (0xffff7e7e));

    choosePedal();
    EXPECT_TRUE (panel->getUpdateButton()->isEnabled());
    EXPECT_EQ (updateButtonColour(), juce::Colour (0xff7ebf7e));
    // The toggled-on colour has to follow as well, or the button would change colour in that
    // state.
    EXPECT_EQ (panel->getUpdateButton()->findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xff7ebf7e));
    // The toolkit's green has 128 in its green channel, so the same sum gives 255 - 63.8, cut to
    // 191, which is 0xbf; the other two channels become 0x7e.
    EXPECT_EQ (juce::Colours::green.brighter (0.99f), juce::Colour (0xff7ebf7e));

    panel->getTransport()->setOutputDevice (2); // "(Disconnected)" after one device
    pumpMessages();
    EXPECT_FALSE (panel->getUpdateButton()->isEnabled());
    EXPECT_EQ (updateButtonColour(), juce::Colour (0xffff7e7e));
}

// The question must hold the upload back until it is answered, so both answers are tried in turn
// on the same panel and pedal.
TEST_F (ContentCompTest, APortOtherProgramsShareAsksFirstCancelSendsNothingUpdateAnywaySends)
{
    choosePedal();
    auto pedal = panel->getSimulatedPedal();
    pedal->connectOtherPrograms ({ "Some DAW", "Midi Through" });

    // Presses update and hands back the newest recorded box. With none recorded it returns an
    // empty Box, so the comparisons fail with readable values instead of reading past the end.
    const auto ask = [&]
    {
        panel->buttonClicked (panel->getUpdateButton());
        pumpMessages();
        const auto boxes = MessageBoxSeam::recorded();
        return boxes.empty() ? MessageBoxSeam::Box {} : boxes.back();
    };

    const auto question = ask();
    EXPECT_EQ (question.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (question.message, "Other programs are connected to \"Simulated pedal\": Some DAW, Midi Through. "
                                 "MIDI they send during the update can corrupt it. Close them, or update anyway.");
    EXPECT_EQ (question.buttons, juce::StringArray ({ "Cancel", "Update anyway" }));
    EXPECT_FALSE (panel->protocol->isThreadRunning()) << "nothing goes out before the answer";
    // Disabled while the question is open, so a second press cannot raise another one.
    EXPECT_FALSE (panel->getUpdateButton()->isEnabled());

    ASSERT_TRUE (MessageBoxSeam::answer (0)); // "Cancel", also what Return and Escape give
    pumpMessages();
    EXPECT_FALSE (panel->protocol->isThreadRunning());
    EXPECT_TRUE (panel->getUpdateButton()->isEnabled());
    // A fresh pedal has received nothing, so equal descriptions prove that no message arrived,
    // without spelling out the wording here.
    EXPECT_EQ (pedal->getVerdict().describe(), SimulatedPedal().getVerdict().describe()) << "the pedal got nothing";

    ask();
    // Answered boxes stay in the record, so the second press makes two. One would mean that the
    // first answer was remembered and the question skipped.
    ASSERT_EQ (MessageBoxSeam::recorded().size(), 2u);
    ASSERT_TRUE (MessageBoxSeam::answer (1)); // "Update anyway"
    // The upload runs on the protocol's own thread and its status arrives through the message
    // loop, hence a wait with a limit rather than a single pump.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return panel->getProgressLabel()->getText() == "Update progress: Uploading firmware"; }, 5000))
        << panel->getProgressLabel()->getText();
    EXPECT_TRUE (panel->protocol->isThreadRunning());
}

// Covers the panel's own check for a port, which the disabled button normally keeps out of reach.
TEST_F (ContentCompTest, UpdateWithoutAPortShowsTheWarningAndChangesNothing)
{
    panel->getUpdateButton()->setEnabled (true); // the only way to press it without a port
    panel->buttonClicked (panel->getUpdateButton());
    pumpMessages();

    const auto boxes = MessageBoxSeam::recorded();
    // Stops the test here if the count is wrong, because the lines below index the first box.
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (boxes[0].title, "");
    EXPECT_EQ (boxes[0].message, "Please select an output device:");

    // The refused press leaves the button as the test set it, and neither the thread nor the
    // status line has moved.
    EXPECT_TRUE (panel->getUpdateButton()->isEnabled());
    EXPECT_FALSE (panel->protocol->isThreadRunning());
    EXPECT_EQ (panel->getProgressLabel()->getText(), "Update progress:");
}

TEST_F (ContentCompTest, ATransportBroadcastDisablesAnEnabledTransportOnlyWhileProgressIsUnderWay)
{
    choosePedal();
    auto* transport = panel->getTransport();

    // Progress when the broadcast arrives, and the transport's enabled state on either side of it.
    struct Case
    {
        double progress;
        bool enabledBefore, enabledAfter;
    };

    // At 0.0 and 1.0 the transport ends up enabled whatever it was before. At 0.5 the broadcast
    // flips it: enabled becomes disabled, disabled becomes enabled.
    for (auto c : { Case { 0.0, true, true }, Case { 0.0, false, true },
                    Case { 0.5, true, false }, Case { 0.5, false, true },
                    Case { 1.0, true, true }, Case { 1.0, false, true } })
    {
        panel->protocol->setProgress (c.progress); // reaches the panel at once, on this thread
        // Exact comparison is fine here, since the value is handed on without arithmetic. It also
        // proves the panel holds this progress before the broadcast makes use of it.
        ASSERT_EQ (panel->getShownProgress(), c.progress);
        // Set after the progress, because a progress change can itself enable or disable the
        // transport and would overwrite the case's starting state.
        transport->setEnabled (c.enabledBefore);
        broadcastFromTransport();
        EXPECT_EQ (transport->isEnabled(), c.enabledAfter) << c.progress << " " << c.enabledBefore;
        EXPECT_TRUE (panel->getUpdateButton()->isEnabled()); // from IsConnected
    }
}

// No port is chosen here, so what gets enabled comes from the progress alone.
TEST_F (ContentCompTest, ReachingDoneEnablesTheButtonAndTransportWithoutTouchingTheColour)
{
    panel->getTransport()->setEnabled (false);
    panel->protocol->setProgress (0.5);
    EXPECT_FALSE (panel->getUpdateButton()->isEnabled());

    panel->protocol->setProgress (ProtocolBaseClass::Done);
    EXPECT_TRUE (panel->getUpdateButton()->isEnabled()); // though no port is open
    EXPECT_TRUE (panel->getTransport()->isEnabled());
    // Still the red of a missing port: finishing changes the enabled state, while the colour
    // follows the connection.
    EXPECT_EQ (updateButtonColour(), juce::Colour (0xffff7e7e));
    // The trailing space shows that the label was rewritten with an empty status; the text at
    // startup ends at the colon.
    EXPECT_EQ (panel->getProgressLabel()->getText(), "Update progress: ");
}

// The window is hidden and shown again, never rebuilt, so the pointer taken here stays good for
// the whole test.
TEST_F (ContentCompTest, HelpButtonAlternatesAndRecentresTheHelpWindow)
{
    auto* help = panel->getHelpWindow();
    ASSERT_NE (help, nullptr);
    EXPECT_FALSE (help->isVisible());
    EXPECT_EQ (help->getWidth(), 550); // sized with every layout, while hidden
    EXPECT_EQ (help->getHeight(), 400);

    panel->buttonClicked (panel->getHelpButton());
    EXPECT_TRUE (help->isVisible());

    help->setBounds (5, 5, 300, 200); // the user moves and shrinks it
    panel->buttonClicked (panel->getHelpButton());
    EXPECT_FALSE (help->isVisible());
    // Checked while the window is hidden: the click that hides it has already undone the user's
    // size, before the next one shows it.
    EXPECT_EQ (help->getBounds().getWidth(), 550);

    panel->buttonClicked (panel->getHelpButton());
    EXPECT_TRUE (help->isVisible());
    EXPECT_EQ (help->getBounds().getCentre(), help->getParentMonitorArea().getCentre());

    // Closing by the title bar bypasses the help button. The next click must still show the
    // window, so the toggle has to go by its actual visibility and not by a count of clicks.
    help->closeButtonPressed();
    EXPECT_FALSE (help->isVisible());
    panel->buttonClicked (panel->getHelpButton());
    EXPECT_TRUE (help->isVisible()); // the same window again
    EXPECT_EQ (help->getName(), "Firmware Update Help");
    panel->buttonClicked (panel->getHelpButton());
}

#if ! JUCE_WINDOWS // coreutils' sha256sum
TEST_F (ContentCompTest, TheInfoLineShowsTheImagesSha256OnRequest)
{
    // The built-in image as the build packed it, hashed by coreutils rather than the toolkit.
    juce::ChildProcess sha256sum;
    ASSERT_TRUE (sha256sum.start (juce::StringArray { "sha256sum", FIRMFLOW_BUILTIN_SYX }));
    // The tool prints the digest first and the file name after it; 32 bytes in hexadecimal make 64
    // characters.
    const auto expected = sha256sum.readAllProcessOutput().substring (0, 64);
    // Catches a short or empty output, so that a failed run of the tool is not reported as a wrong
    // tooltip.
    ASSERT_EQ (expected.length(), 64);

    EXPECT_EQ (panel->getInfoLabel()->getTooltip(), "SHA-256 of the image: " + expected);
}
#endif

TEST_F (ContentCompTest, TheHelpWindowShowsTheStepsAUserNeedsInOrder)
{
    auto* help = panel->getHelpWindow();
    ASSERT_NE (help, nullptr);
    ASSERT_NE (help->getContentComponent(), nullptr);
    // The editor is looked up by position, so it has to stay the content's first child.
    auto* editor = dynamic_cast<juce::TextEditor*> (help->getContentComponent()->getChildComponent (0));
    ASSERT_NE (editor, nullptr);
    const auto text = editor->getText();

    // Eleven numbered steps, in order, one to a line.
    int next = 1;

    for (auto& line : juce::StringArray::fromLines (text))
        if (line.trimStart().startsWith (juce::String (next) + ". "))
            ++next;

    // The counter waits at the first number it does not find: without a step 5 it would stay at 5,
    // and a twelfth step would take it to 13.
    EXPECT_EQ (next, 12) << text;

    // What the user must know to put the pedal in update mode: the supply, and the footswitch
    // held while the power goes in, released once the LED is green.
    const auto at = [&] (const char* words) { return text.indexOf (words); };
    // indexOf gives -1 for words that are absent, so 0 or more means that they are there.
    EXPECT_GE (at ("9V/100mA"), 0);
    EXPECT_GE (at ("Remove the battery"), 0);
    EXPECT_LT (at ("Press and hold the footswitch"), at ("Insert a DC plug"));
    EXPECT_LT (at ("Insert a DC plug"), at ("green light"));
    EXPECT_LT (at ("green light"), at ("Release the footswitch"));
    // Completes the chain above. A missing first phrase would give -1 and still compare as less;
    // with it present, each later phrase must be present too.
    EXPECT_GE (at ("Press and hold the footswitch"), 0);

    // The two steps it names are the panel's own labels, in the panel's order, and the button
    // it waits for turns green exactly as the panel's does once a port is chosen.
    const auto step1 = panel->getStep1Label()->getText(), step2 = panel->getStep2Label()->getText();
    // The search text is built from the label, giving "(STEP1) Select the pedal", so renaming the
    // label without the help text fails here.
    EXPECT_LT (at ("Unplug all cables"), text.indexOf ("(" + step1 + ") Select the pedal"));
    EXPECT_LT (text.indexOf ("(" + step1 + ")"), text.indexOf ("(" + step2 + ") Press the update button when it turns green"));
    EXPECT_LT (panel->getStep1Label()->getY(), panel->getStep2Label()->getY());
    choosePedal();
    // Compares channels rather than one exact shade: connected is 191 green against 126 red,
    // disconnected 126 against 255.
    EXPECT_GT (updateButtonColour().getGreen(), updateButtonColour().getRed());
    EXPECT_GE (at ("quit any MIDI related application"), 0);

    // Read, not edited; lines wrap at the window's width.
    EXPECT_TRUE (editor->isReadOnly());
    EXPECT_TRUE (editor->isMultiLine());
    auto* content = help->getContentComponent();
    EXPECT_EQ (editor->getBounds(), content->getLocalBounds());
    const auto wideHeight = editor->getTextHeight();
    // Only the content is resized; the editor must follow it. The same text then needs more lines,
    // which the greater text height shows.
    content->setSize (150, 300);
    EXPECT_EQ (editor->getWidth(), 150);
    EXPECT_GT (editor->getTextHeight(), wideHeight);
}

// Follows one loss from the failure through reconnecting to a second upload, since leftovers of
// the first run could disturb the next.
TEST_F (ContentCompTest, APedalLostMidUpdateShowsTheFailureKeepsTheBarAndDropsThePort)
{
    choosePedal();
    auto pedal = panel->getSimulatedPedal();
    // Set before the press, so the loss comes at a known message and the texts below can name it
    // exactly.
    pedal->unplugAfter (3);
    EXPECT_EQ (panel->getVerdictLabel()->getText(), "");

    panel->buttonClicked (panel->getUpdateButton());

    const auto status = [&] { return panel->getProgressLabel()->getText(); };
    ASSERT_TRUE (pumpMessagesUntil ([&] { return status().contains ("failed"); }, 5000)) << status();
    EXPECT_EQ (status(), "Update progress: Update failed: the pedal was disconnected after message 3 of 399. Reconnect it in update mode and press update again.");

    // The status line is one line wide; below the bar the words show whole, on two lines.
    auto* failure = panel->getFailureLabel();
    EXPECT_EQ (failure->getText(), "Update failed: the pedal was disconnected after message 3 of 399. Reconnect it in update mode and press update again.");
    EXPECT_TRUE (failure->isVisible());
    EXPECT_GE (failure->getHeight(), 2 * (int) failure->getFont().getHeight());
    EXPECT_GT (failure->getY(), panel->getProgressBar()->getBottom());

    // As for any dropped port: "(Disconnected)", a red, disabled button; the bar where it stopped.
    juce::ComboBox* selector = nullptr;

    // The selector is found by its name among the transport's children, and the cast leaves a null
    // pointer if that child is not a combo box.
    for (auto* child : panel->getTransport()->getChildren())
        if (child->getName() == MidiInterfaceClass::outputSelectorName)
            selector = dynamic_cast<juce::ComboBox*> (child);

    ASSERT_NE (selector, nullptr);
    // The list notices the missing port some time after the failure text appears, so it gets a
    // wait of its own.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return selector->getText() == "(Disconnected)"; }, 2000));
    // Gives late messages time to arrive, so the checks below see the settled state and not one
    // about to change.
    pumpMessages (300);
    EXPECT_FALSE (panel->getUpdateButton()->isEnabled());
    EXPECT_EQ (updateButtonColour(), ColourScheme::updateButtonDisconnected);
    EXPECT_TRUE (panel->getTransport()->isEnabled());
    EXPECT_GT (panel->getShownProgress(), 0.0);
    // Three of 399 messages is about 0.0075, so the bar has moved but is neither reset to zero nor
    // filled.
    EXPECT_LT (panel->getShownProgress(), 0.02);
    EXPECT_FALSE (panel->protocol->isThreadRunning());
    EXPECT_TRUE (panel->getVerdictLabel()->getText().startsWith ("Simulated pedal: incomplete: 2 blocks")) << panel->getVerdictLabel()->getText();
    // The failure is told in the labels alone, with no box to dismiss.
    EXPECT_TRUE (MessageBoxSeam::recorded().empty());

    // Plugged in again, the pedal is offered by itself; chosen, a new update starts from the top.
    pedal->plugIn();
    pedal->reset();
    // Two entries are the pedal and "(Disconnected)". Choosing by item id before the pedal is
    // listed would not select it.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return selector->getNumItems() == 2; }, 2500));
    choosePedal();
    ASSERT_TRUE (panel->getUpdateButton()->isEnabled());
    EXPECT_EQ (updateButtonColour(), ColourScheme::updateButtonConnected);

    panel->buttonClicked (panel->getUpdateButton());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return status() == "Update progress: Uploading firmware"; }, 2000)) << status();
    // The old verdict and failure must be gone once the new upload is under way, or they would
    // seem to belong to it.
    EXPECT_EQ (panel->getVerdictLabel()->getText(), "");
    EXPECT_EQ (panel->getFailureLabel()->getText(), "");
    // Waits until the upload has really got going, so a late effect of the earlier failure would
    // have had time to show.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return pedal->getVerdict().messages >= 2; }, 2000));
    EXPECT_FALSE (panel->getTransport()->isEnabled()); // held for the new upload, not released by the old failure
}
