/*
 * Sends each message box to one of several outlets, chosen by state shared across the whole
 * program. For show(), recording comes before the console, and the console before a real window; a
 * question is either recorded or opened as a modal window. A recorded question parks its callback
 * until answer() runs it.
 */
#include "MessageBoxSeam.h"

#include "firmware/FirmwareNotice.h"

#include <ostream>

namespace
{
bool isRecording = false;
std::ostream* console = nullptr; // the error output boxes go to in console mode
std::vector<MessageBoxSeam::Box> boxes;
// Holds one callback only: a second recorded question replaces the first one's, though both boxes
// stay listed.
std::function<void (int)> pendingAnswer; // the recorded question's, until answered
} // namespace

void MessageBoxSeam::show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    if (isRecording)
    {
        boxes.push_back ({ icon, title, message, {} });
        return;
    }

    if (console != nullptr)
    {
        // One box becomes one line: a blank line between paragraphs turns into two spaces, then
        // into one.
        const auto text = message.replace ("\n", " ").replace ("  ", " ").trim();
        *console << "firmflow: " << (title.isEmpty() ? text : title + ": " + text) << std::endl;
        return;
    }

    juce::AlertWindow::showMessageBox (icon, title, message);
}

void MessageBoxSeam::ask (juce::MessageBoxIconType icon,
                          const juce::String& title,
                          const juce::String& message,
                          const juce::StringArray& buttons,
                          std::function<void (int)> onAnswer)
{
    jassert (! buttons.isEmpty() && onAnswer != nullptr);

    if (isRecording)
    {
        boxes.push_back ({ icon, title, message, buttons });
        pendingAnswer = std::move (onAnswer);
        return;
    }

    // Escape leaves a modal box with 0, which is the first button's: the safe answer.
    // Built by the look-and-feel, as the toolkit's own boxes are, so that it looks like them.
    auto* box = juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (title, message, {}, {}, {}, icon, 0, nullptr);
    box->addButton (buttons[0], 0, juce::KeyPress (juce::KeyPress::returnKey));

    // A button's return value is its index, so onAnswer receives the position in buttons
    // unchanged.
    for (int i = 1; i < buttons.size(); ++i)
        box->addButton (buttons[i], i);

    // The box deletes itself when dismissed, which is why the raw pointer is not kept.
    box->enterModalState (true, juce::ModalCallbackFunction::create (std::move (onAnswer)), true);
}

bool MessageBoxSeam::answer (int buttonIndex)
{
    if (pendingAnswer == nullptr)
        return false;

    // Emptied before the call, so that a callback which asks the next question leaves that
    // question's callback waiting.
    const auto onAnswer = std::move (pendingAnswer);
    pendingAnswer = nullptr;
    onAnswer (buttonIndex);
    return true;
}

void MessageBoxSeam::startRecording()
{
    boxes.clear();
    pendingAnswer = nullptr;
    isRecording = true;
}

void MessageBoxSeam::stopRecording()
{
    isRecording = false;
    boxes.clear();
    pendingAnswer = nullptr;
}

void MessageBoxSeam::useConsole (std::ostream* errorOutput)
{
    // Only the pointer is kept: the stream must outlive its use here.
    console = errorOutput;
}

void MessageBoxSeam::showFirmwareNotices()
{
    // Goes through show(), so a notice follows the mode in force when it arrives.
    FirmwareNotice::connect ([] (const juce::String& title, const juce::String& message)
                             { show (juce::MessageBoxIconType::NoIcon, title, message); });
}

std::vector<MessageBoxSeam::Box> MessageBoxSeam::recorded()
{
    return boxes;
}
