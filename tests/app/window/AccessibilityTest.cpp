#include "app/AnnouncementSeam.h"
#include "app/MessageBoxSeam.h"
#include "app/window/ContentComp.h"
#include "app/window/MainWindow.h"
#include "app/window/StatusAnnouncer.h"
#include "app/window/ZarnHelpWindowContentComp.h"
#include "firmware/ImageFingerprint.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/AccessibilityTree.h"
#include "support/MessageLoop.h"
#include "support/UpdaterWindow.h"
#include "transport/MidiInterfaceClass.h"

#include <gtest/gtest.h>

#include <iostream>
#include <mutex>

// What a screen reader is given of the windows: the toolkit's handler tree as the platforms
// walk it, and what the program announces through its seam while an update runs.

namespace
{
bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

/** The announcements made while it lives, from any thread. */
class AnnouncementRecorder final
{
public:
    AnnouncementRecorder()
    {
        AnnouncementSeam::setSink ([this] (const juce::String& text, AnnouncementSeam::Priority priority)
                                   {
                                       const std::lock_guard<std::mutex> hold (lock);
                                       said.push_back ({ text, priority }); });
    }

    ~AnnouncementRecorder() { AnnouncementSeam::setSink (nullptr); }

    struct Announcement
    {
        juce::String text;
        AnnouncementSeam::Priority priority;
    };

    std::vector<Announcement> all() const
    {
        const std::lock_guard<std::mutex> hold (lock);
        return said;
    }

    juce::StringArray texts() const
    {
        juce::StringArray texts;

        for (const auto& announcement : all())
            texts.add (announcement.text);

        return texts;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> hold (lock);
        said.clear();
    }

private:
    mutable std::mutex lock; // guards said: the upload thread announces its progress
    std::vector<Announcement> said;
};

/** 20 data blocks: an update of about 4.5 s, whose progress passes every quarter on its way. */
PedalSysexFormat::Bytes twentyBlockImage()
{
    return PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (20), PedalSysexFormat::placeholderManufacturerId);
}

juce::ComboBox* selectorOf (ContentComp& panel)
{
    for (auto* child : panel.getTransport()->getChildren())
        if (child->getName() == MidiInterfaceClass::outputSelectorName)
            return dynamic_cast<juce::ComboBox*> (child);

    return nullptr;
}

/** One element a screen reader must be given, found in the tree by its widget. */
struct Row
{
    const char* element;
    const juce::Component* component;
    juce::String role;
    juce::String title;
    juce::String value;
    juce::String description;
    juce::String state;
};

/** The toolkit disables a title bar's buttons while another window is active: not compared. */
const juce::String anyEnablement ("*");

/** Where the keyboard is depends on the display the tests share: that is not compared. */
juce::String withoutFocus (const juce::String& state)
{
    auto words = juce::StringArray::fromTokens (state, " ", "");
    words.removeString ("focused");
    return words.joinIntoString (" ");
}

/** Checks the rows, and prints the whole tree: what a screen reader is given, for the test's reader. */
void expectRows (juce::Component& window, const std::vector<Row>& rows)
{
    const auto tree = AccessibilityTree::walk (window);
    std::cout << AccessibilityTree::dump (window);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.element);
        const auto found = std::find_if (tree.begin(), tree.end(), [&] (const auto& element)
                                         { return element.component == row.component; });
        ASSERT_NE (found, tree.end()) << "not in the tree:\n"
                                      << AccessibilityTree::dump (window);
        EXPECT_EQ (found->role, row.role);
        EXPECT_EQ (found->title, row.title);
        EXPECT_EQ (found->value, row.value);
        EXPECT_EQ (found->description, row.description);

        if (row.state != anyEnablement)
        {
            EXPECT_EQ (withoutFocus (found->state), row.state);
        }
    }
}

int indexIn (const std::vector<AccessibilityTree::Element>& tree, const juce::Component* component)
{
    for (size_t i = 0; i < tree.size(); ++i)
        if (tree[i].component == component)
            return (int) i;

    return -1;
}

class AccessibilityOfTheWindows : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        MessageBoxSeam::startRecording();
        updater = std::make_unique<UpdaterWindow> (twentyBlockImage());
        updater->window->centreWithSize (MainWindow::width, MainWindow::height); // as the application places it
        ASSERT_TRUE (pumpMessagesUntil ([this]
                                        { return updater->window->isShowing() && selectorOf (*updater->panel) != nullptr; }));
    }

    void TearDown() override
    {
        updater.reset();
        MessageBoxSeam::stopRecording();
    }

    ContentComp& panel() { return *updater->panel; }

    /** The panel's rows in a state: what changes from state to state is given, the rest is fixed. */
    std::vector<Row> panelRows (const juce::String& port, bool selectorEnabled, const juce::String& whyNoUpdate, const juce::String& percent, const juce::String& status)
    {
        auto& p = panel();
        const auto disabled = [] (bool isDisabled)
        { return juce::String (isDisabled ? "disabled " : ""); };

        return {
            { "window", updater->window.get(), "window", updater->window->getName(), {}, {}, {} },
            { "close", updater->window->getCloseButton(), "button", "Close", {}, {}, anyEnablement },
            { "minimise", updater->window->getMinimiseButton(), "button", "Minimise", {}, {}, anyEnablement },
            { "maximise", updater->window->getMaximiseButton(), "button", "Maximise", {}, {}, anyEnablement },
            { "help button", p.getHelpButton(), "button", "Help", {}, ContentComp::helpKeyDescription(), {} },
            { "info line", p.getInfoLabel(), "label", p.getInfoLabel()->getText(), p.getInfoLabel()->getText(), p.fingerprintDescription(), {} },
            { "STEP1", p.getStep1Label(), "label", "STEP1", "STEP1", {}, {} },
            { "port selector", selectorOf (p), "comboBox", "STEP1: the pedal's MIDI port", port, {}, disabled (! selectorEnabled) + "collapsed" },
            { "STEP2", p.getStep2Label(), "label", "STEP2", "STEP2", {}, {} },
            { "status line", p.getProgressLabel(), "label", status, status, {}, {} },
            { "progress bar", p.getProgressBar(), "progressBar", "Update progress", percent, {}, {} },
            { "update", p.getUpdateButton(), "button", "update", {}, whyNoUpdate, whyNoUpdate.isEmpty() ? "" : "disabled" },
        };
    }

    std::unique_ptr<UpdaterWindow> updater;
};
} // namespace

TEST_F (AccessibilityOfTheWindows, TheMainWindowInEachStateOfAnUpdate)
{
    auto& p = panel();
    const auto notChosen = ContentComp::portNotChosenText;
    const auto running = ContentComp::updateRunningText;

    {
        SCOPED_TRACE ("no port");
        std::cout << "main window, no port:\n";
        expectRows (*updater->window, panelRows ("(Disconnected)", true, notChosen, "0%", "Update progress:"));
    }

    updater->choosePedal();
    {
        SCOPED_TRACE ("a port chosen");
        std::cout << "main window, a port chosen:\n";
        expectRows (*updater->window, panelRows ("Simulated pedal", true, {}, "0%", "Update progress:"));
    }

    // Read while the upload thread waits for the message thread: the tree and the bar agree.
    updater->pressUpdate();
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return p.getShownProgress() >= 0.3 && updater->statusLine() == "Update progress: Uploading firmware"; },
                                    10000));
    {
        SCOPED_TRACE ("uploading");
        std::cout << "main window, uploading:\n";
        const auto percent = juce::String (juce::roundToInt (p.getShownProgress() * 100.0)) + "%";
        expectRows (*updater->window, panelRows ("Simulated pedal", false, running, percent, "Update progress: Uploading firmware"));
    }

    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return updater->statusLine() == "Update progress: Update completed" && ! p.protocol->isThreadRunning(); },
                                    20000));
    // The button and the bar follow the end through the message loop.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return p.getUpdateButton()->isEnabled() && p.getShownProgress() >= 1.0; }, 5000));
    {
        SCOPED_TRACE ("completed");
        std::cout << "main window, completed:\n";
        expectRows (*updater->window, panelRows ("Simulated pedal", true, {}, "100%", "Update progress: Update completed"));
    }

    // The pedal lost after 3 messages: the port drops, and the failure's words stay below the bar.
    updater->pedal->reset();
    updater->pedal->unplugAfter (3);
    updater->pressUpdate();
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return updater->statusLine().contains ("failed") && selectorOf (p)->getText() == "(Disconnected)"; },
                                    10000));
    // The failure's words reach the label below the bar as they reach the status line, and the
    // button follows the dropped port once the transport's change message has come round.
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    {
                                        const auto failure = p.getFailureLabel()->getText();
                                        return failure.startsWith (BasicSysexProtocolClass::failedTextStart) && updater->statusLine() == "Update progress: " + failure
                                               && ! p.getUpdateButton()->isEnabled();
                                    },
                                    5000));
    {
        SCOPED_TRACE ("failed");
        std::cout << "main window, failed:\n";
        const auto failure = p.getFailureLabel()->getText();
        ASSERT_TRUE (failure.startsWith (BasicSysexProtocolClass::failedTextStart));
        const auto percent = juce::String (juce::roundToInt (p.getShownProgress() * 100.0)) + "%";
        auto rows = panelRows ("(Disconnected)", true, notChosen, percent, "Update progress: " + failure);
        rows.push_back ({ "failure", p.getFailureLabel(), "label", failure, failure, {}, {} });
        expectRows (*updater->window, rows);
    }
}

TEST_F (AccessibilityOfTheWindows, TheDisabledUpdateButtonStaysInTheTreeInReadingOrder)
{
    auto& p = panel();
    ASSERT_FALSE (p.getUpdateButton()->isEnabled());

    // Read top to bottom as the keyboard goes: Help, the port selector, update.
    const auto tree = AccessibilityTree::walk (*updater->window);
    const auto help = indexIn (tree, p.getHelpButton()), selector = indexIn (tree, selectorOf (p)), update = indexIn (tree, p.getUpdateButton());
    EXPECT_GE (help, 0);
    EXPECT_LT (help, selector);
    EXPECT_LT (selector, update);

    // The keyboard's own order still leaves the disabled button out.
    auto traverser = updater->window->createKeyboardFocusTraverser();
    const auto keyboardOrder = traverser->getAllComponents (updater->window.get());
    EXPECT_EQ (std::find (keyboardOrder.begin(), keyboardOrder.end(), p.getUpdateButton()), keyboardOrder.end());
}

TEST_F (AccessibilityOfTheWindows, TheHelpWindowIsTitledAsItsTitleBarAndItsTextReadsAsADocument)
{
    auto* help = panel().getHelpWindow();
    help->setVisible (true);
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return help->isShowing(); }));

    const auto tree = AccessibilityTree::walk (*help);
    std::cout << AccessibilityTree::dump (*help);
    ASSERT_FALSE (tree.empty());
    EXPECT_EQ (tree[0].role, "window");
    EXPECT_EQ (tree[0].title, "Firmware Update Help");
    EXPECT_EQ (tree[0].title, help->getName()); // as the title bar reads

    for (const auto* button : { "Close", "Minimise", "Maximise" })
        EXPECT_NE (AccessibilityTree::find (tree, "button", button), nullptr) << button;

    // Read-only text with the text interface: a reader moves through it by line and word.
    const auto* text = AccessibilityTree::find (tree, "staticText");
    ASSERT_NE (text, nullptr) << AccessibilityTree::dump (*help);
    EXPECT_EQ (text->title, "Firmware update procedure");
    auto* handler = const_cast<juce::Component*> (text->component)->getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    auto* textInterface = handler->getTextInterface();
    ASSERT_NE (textInterface, nullptr);
    EXPECT_TRUE (textInterface->isReadOnly());
    EXPECT_EQ (textInterface->getText ({ 0, textInterface->getTotalNumCharacters() }), Zarninstructions);

    help->setVisible (false);
}

TEST_F (AccessibilityOfTheWindows, AWholeUpdateIsSaidFromStartToEndWithItsProgressAtEachQuarter)
{
    AnnouncementRecorder recorder;
    updater->choosePedal();

    // Twice: the second pass says its progress again from the start.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE (pass);
        recorder.clear();
        updater->pressUpdate();
        ASSERT_TRUE (pumpMessagesUntil ([&]
                                        { return recorder.texts().contains (BasicSysexProtocolClass::completedText); },
                                        20000))
            << recorder.texts().joinIntoString (" | ");
        pumpMessages (300);

        EXPECT_EQ (recorder.texts(),
                   juce::StringArray ({ "Uploading firmware", "Update progress: 25%", "Update progress: 50%", "Update progress: 75%", "Update completed" }));
        std::cout << "pass " << pass << ": " << recorder.texts().joinIntoString (" | ") << std::endl;
        ASSERT_TRUE (pumpMessagesUntil ([&]
                                        { return ! panel().protocol->isThreadRunning(); }));
    }
}

TEST_F (AccessibilityOfTheWindows, AFailureIsSaidWholeAndAtOnce)
{
    struct Case
    {
        int unplugAfter;
        juce::StringArray progressSaid;
    };

    // 22 messages: 3 lie below the first quarter, 12 between the second and the third.
    for (const auto& c : { Case { 3, {} }, Case { 12, { "Update progress: 25%", "Update progress: 50%" } } })
    {
        SCOPED_TRACE (c.unplugAfter);
        AnnouncementRecorder recorder;
        updater->choosePedal();
        updater->pedal->unplugAfter (c.unplugAfter);
        updater->pressUpdate();

        // The status line still shows the previous case's failure: wait for this one's words.
        const auto failure = BasicSysexProtocolClass::disconnectedText (c.unplugAfter, 22);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return recorder.texts().contains (failure); }, 10000)) << recorder.texts().joinIntoString (" | ");
        pumpMessages (300);

        auto expected = juce::StringArray ("Uploading firmware");
        expected.addArray (c.progressSaid);
        expected.add (failure);
        EXPECT_EQ (recorder.texts(), expected);

        const auto said = recorder.all();
        ASSERT_FALSE (said.empty());
        EXPECT_EQ (said.back().priority, AnnouncementSeam::Priority::high);

        // The lost port drops; plugged in again, the pedal is offered for the next case.
        auto* selector = selectorOf (panel());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return selector->getText() == "(Disconnected)" && ! panel().protocol->isThreadRunning(); }, 5000));
        updater->pedal->plugIn();
        updater->pedal->reset();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return selector->getNumItems() == 2; }, 2500));
    }
}

TEST_F (AccessibilityOfTheWindows, StopAndCloseSaysWhereTheUpdateStopped)
{
    AnnouncementRecorder recorder;
    updater->choosePedal();
    updater->pressUpdate();
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return updater->verdict().messages >= 3; }));

    updater->window->closeButtonPressed();
    ASSERT_TRUE (MessageBoxSeam::answer (MainWindow::stopAndCloseAnswer));
    ASSERT_FALSE (panel().protocol->isThreadRunning());

    const auto said = recorder.all();
    ASSERT_FALSE (said.empty());
    EXPECT_EQ (said.back().text, StatusAnnouncer::stoppedText (panel().getMessagesSentInPass(), panel().getNumMessages()));
    EXPECT_EQ (said.back().priority, AnnouncementSeam::Priority::high);
}

TEST_F (AccessibilityOfTheWindows, TheInfoLineGivesTheFingerprintAndItsCopyKey)
{
    auto& p = panel();
    const auto tree = AccessibilityTree::walk (*updater->window);
    const auto info = indexIn (tree, p.getInfoLabel());
    ASSERT_GE (info, 0);

    // The tooltip stays as it was and is given as help; the description names the copy key.
    EXPECT_EQ (tree[(size_t) info].help, p.fingerprintText());
    EXPECT_TRUE (tree[(size_t) info].description.startsWith (p.fingerprintText())) << tree[(size_t) info].description;
    EXPECT_TRUE (tree[(size_t) info].description.contains (PanelShortcuts::copyFingerprintKey.getTextDescription())) << tree[(size_t) info].description;
}
