#include "app/AnnouncementSeam.h"
#include "app/window/ContentComp.h"
#include "app/window/MainWindow.h"
#include "firmware/PedalSysexFormat.h"
#include "support/MessageLoop.h"
#include "support/UpdaterWindow.h"
#include "transport/InterfaceBaseClass.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

// A keyboard-only user: the window opens with the port selector focused, Tab moves between
// the widgets, space or Return presses the focused button, Escape closes the help window.
// Keys go in through the window's peer, as the window system hands them over.

namespace
{
bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

juce::ComboBox* selectorOf (ContentComp& panel)
{
    for (auto* child : panel.getTransport()->getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            return box;

    return nullptr;
}

/**
    A key as the window system delivers it to the window that has the focus. Other tests'
    windows on the same display may have taken the input focus since the last key: it is
    taken back first, and given to the widget that had it, as a window manager does.
*/
void type (juce::Component& window, const juce::KeyPress& key)
{
    static juce::Component::SafePointer<juce::Component> focusedAfterLastKey;
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    if (! peer->isFocused())
    {
        window.toFront (true);
        pumpMessagesUntil ([peer] { return peer->isFocused(); }, 2000);

        if (focusedAfterLastKey != nullptr && window.isParentOf (focusedAfterLastKey))
            focusedAfterLastKey->grabKeyboardFocus();
    }

    peer->handleKeyPress (key);
    pumpMessages (30);
    focusedAfterLastKey = juce::Component::getCurrentlyFocusedComponent();
}

const juce::KeyPress tab (juce::KeyPress::tabKey);
const juce::KeyPress shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress down (juce::KeyPress::downKey);
const juce::KeyPress space (juce::KeyPress::spaceKey, juce::ModifierKeys(), ' ');
const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress escape (juce::KeyPress::escapeKey);
const juce::KeyPress f1 (juce::KeyPress::F1Key);
const juce::KeyPress copyFingerprint ('C', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 'C');
} // namespace

TEST (Keyboard, AWholeUpdateFromTheOpenWindowWithoutTheMouse)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    for (const auto& press : { space, returnKey })
    {
        SCOPED_TRACE (press.getTextDescription());
        UpdaterWindow updater (PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (3), PedalSysexFormat::placeholderManufacturerId));
        auto& window = *updater.window;
        auto* selector = selectorOf (*updater.panel);
        ASSERT_NE (selector, nullptr);

        // No click first: the window has taken the focus and given it to the selector.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return selector->hasKeyboardFocus (false); }, 5000));

        type (window, down); // "(Disconnected)" -> "Simulated pedal"
        ASSERT_TRUE (pumpMessagesUntil ([&] { return updater.panel->getUpdateButton()->isEnabled(); }));
        EXPECT_EQ (selector->getText(), "Simulated pedal");

        type (window, tab);
        ASSERT_TRUE (updater.panel->getUpdateButton()->hasKeyboardFocus (false));

        type (window, press);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return updater.statusLine() == "Update progress: Update completed"; }, 20000)) << updater.statusLine();
        EXPECT_TRUE (updater.verdict().isAccepted());

        // The update button lost the focus while it was disabled; Tab finds the way back in.
        type (window, tab);
        EXPECT_TRUE (updater.panel->getTransport()->hasKeyboardFocus (true) || updater.panel->getUpdateButton()->hasKeyboardFocus (false));
    }
}

TEST (Keyboard, TheHelpButtonOpensTheHelpWindowAndEscapeClosesIt)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    UpdaterWindow updater;
    auto& window = *updater.window;
    auto* help = updater.panel->getHelpWindow();
    auto* helpButton = updater.panel->getHelpButton();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return selectorOf (*updater.panel)->hasKeyboardFocus (false); }, 5000));

    // Backwards from the selector, the help button comes next (it sits above it).
    for (int i = 0; i < 8 && ! helpButton->hasKeyboardFocus (false); ++i)
        type (window, shiftTab);

    ASSERT_TRUE (helpButton->hasKeyboardFocus (false));
    EXPECT_FALSE (help->isVisible());

    type (window, space);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return help->isVisible() && help->hasKeyboardFocus (true); }, 5000));

    // Escape goes to the help window, which hides; the instructions' editor lets it through.
    type (*help, escape);
    EXPECT_FALSE (help->isVisible());

    // Back at the help button, which shows the window again (hidden, not deleted). The display
    // is shared with other tests: a window of theirs may have taken the input focus just then.
    pumpMessages (600); // the window takes the input focus back a moment later
    ASSERT_TRUE (pumpMessagesUntil ([&] { return helpButton->hasKeyboardFocus (false) || ! window.getPeer()->isFocused(); }, 5000));

    if (! helpButton->hasKeyboardFocus (false))
        GTEST_SKIP() << "another window took the input focus as the help window closed";

    type (window, returnKey);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return help->isVisible(); }, 5000));
    help->setVisible (false);
}

// Not run until mended: under Xvfb, a shift+Tab from the port selector leaves the focus on the
// selector in about one run of three (the traverser names Help as the widget before it, and the
// other three keys move the focus every time). Run it with --gtest_also_run_disabled_tests.
TEST (Keyboard, DISABLED_TabGoesHelpThenThePortSelectorThenUpdate)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    UpdaterWindow updater;
    auto& window = *updater.window;
    auto* selector = selectorOf (*updater.panel);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return selector->hasKeyboardFocus (false); }, 5000));
    updater.choosePedal();

    // The focus can only be given while the window has the display's input focus.
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    {
                                        if (! window.getPeer()->isFocused())
                                            window.toFront (true);
                                        else
                                            updater.panel->getHelpButton()->grabKeyboardFocus();

                                        return updater.panel->getHelpButton()->hasKeyboardFocus (false);
                                    },
                                    5000));

    type (window, tab);
    EXPECT_TRUE (selector->hasKeyboardFocus (false));
    type (window, tab);
    EXPECT_TRUE (updater.panel->getUpdateButton()->hasKeyboardFocus (false));
    type (window, shiftTab);
    EXPECT_TRUE (selector->hasKeyboardFocus (false));
    type (window, shiftTab);
    EXPECT_TRUE (updater.panel->getHelpButton()->hasKeyboardFocus (false));
}

TEST (Keyboard, F1OpensTheHelpFromAnyWidgetAndEscapeClosesIt)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    UpdaterWindow updater;
    auto& window = *updater.window;
    auto* help = updater.panel->getHelpWindow();
    auto* selector = selectorOf (*updater.panel);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return selector->hasKeyboardFocus (false); }, 5000));

    // From the selector, from the help button, and with the window itself focused (a
    // disabled button lost the focus): the key reaches the panel from each.
    const std::vector<std::pair<const char*, std::function<void()>>> froms {
        { "selector", [&] { selector->grabKeyboardFocus(); } },
        { "help button", [&] { updater.panel->getHelpButton()->grabKeyboardFocus(); } },
        { "window", [&] { window.grabKeyboardFocus(); } },
    };

    for (const auto& [where, focus] : froms)
    {
        SCOPED_TRACE (where);
        window.toFront (true);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return window.getPeer()->isFocused(); }, 2000));
        focus();
        type (window, f1);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return help->isVisible() && help->hasKeyboardFocus (true); }, 5000));
        EXPECT_EQ (help->getBounds().getWidth(), 550);

        // Pressed again in the help window it changes nothing; Escape closes it.
        type (*help, f1);
        EXPECT_TRUE (help->isVisible());
        type (*help, escape);
        EXPECT_FALSE (help->isVisible());
        // The focus is given back to the main window before the next case takes it.
        pumpMessagesUntil ([&] { return window.isParentOf (juce::Component::getCurrentlyFocusedComponent()); }, 2000);
    }
}

TEST (Keyboard, TheHelpTextShowsAFocusMarkWhileItHasTheFocus)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    UpdaterWindow updater;
    auto* help = updater.panel->getHelpWindow();
    auto* content = help->getContentComponent();
    auto* editor = dynamic_cast<juce::TextEditor*> (content->getChildComponent (0));
    ASSERT_NE (editor, nullptr);
    const auto unfocused = content->createComponentSnapshot (content->getLocalBounds());

    help->setVisible (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->hasKeyboardFocus (false); }, 5000));
    const auto focused = content->createComponentSnapshot (content->getLocalBounds());

    // The mark runs along the edge; the text inside is as it was.
    const auto mid = content->getHeight() / 2;
    EXPECT_NE (focused.getPixelAt (0, mid), unfocused.getPixelAt (0, mid));
    EXPECT_NE (focused.getPixelAt (content->getWidth() - 1, mid), unfocused.getPixelAt (content->getWidth() - 1, mid));
    EXPECT_NE (focused.getPixelAt (content->getWidth() / 2, 0), unfocused.getPixelAt (content->getWidth() / 2, 0));

    for (int y = 20; y < content->getHeight() - 20; y += 7)
        ASSERT_EQ (focused.getPixelAt (content->getWidth() / 2, y), unfocused.getPixelAt (content->getWidth() / 2, y)) << y;

    // The focus gone, the mark goes.
    help->setVisible (false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! editor->hasKeyboardFocus (false); }, 5000));
    const auto after = content->createComponentSnapshot (content->getLocalBounds());
    EXPECT_EQ (after.getPixelAt (0, mid), unfocused.getPixelAt (0, mid));
}

TEST (Keyboard, TheCopyKeyPutsTheImagesFingerprintOnTheClipboardAndSaysSo)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    juce::StringArray said;
    AnnouncementSeam::setSink ([&] (const juce::String& text, AnnouncementSeam::Priority) { said.add (text); });
    const juce::ScopeGuard sinkGoes { [] { AnnouncementSeam::setSink (nullptr); } };

    UpdaterWindow updater;
    auto& window = *updater.window;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return selectorOf (*updater.panel)->hasKeyboardFocus (false); }, 5000));
    juce::SystemClipboard::copyTextToClipboard ("something else");

    type (window, copyFingerprint);

    const auto fingerprint = updater.panel->fingerprintText().fromLastOccurrenceOf (" ", false, false);
    EXPECT_EQ (fingerprint.length(), 64);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), fingerprint);
    EXPECT_EQ (said, juce::StringArray ("SHA-256 of the image copied"));

    // The same letter without Shift is not the copy key.
    juce::SystemClipboard::copyTextToClipboard ("something else");
    type (window, juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "something else");
}
