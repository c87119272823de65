#include "MainWindow.h"

#include "ContentComp.h"
#include "ScreenReaderTraverser.h"
#include "StatusAnnouncer.h"
#include "app/MessageBoxSeam.h"
#include "app/StopSignals.h"
#include "app/commands/CommandLine.h"
#include "firmware/FirmwareBaseClass.h"
#include "lookandfeel/ColourScheme.h"
#include "protocol/ProtocolBaseClass.h"
#include "transport/SimulatedPedal.h"

MainWindow::MainWindow (const juce::String& commandLine)
    : MainWindow (CommandLine::parseJoined (commandLine).windowOptions())
{
}

MainWindow::MainWindow (const WindowOptions& options)
    : juce::DocumentWindow (juce::String(), ColourScheme::windowBackground, juce::DocumentWindow::allButtons, true)
{
    setColour (TemplateLookAndFeel::titleBarColourId, ColourScheme::titleBar);
    setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, true); // on the left, as the title bar is drawn

    contentComp = new ContentComp (this, options);
    setResizable (true, false);
    setContentOwned (contentComp, false);
    setName (contentComp->getFirmware()->getDescription());
    setTitle (getName()); // a screen reader names the window as its title bar reads
    addKeyListener (&contentComp->getShortcuts());
    setVisible (true);
    // A keyboard-only user starts at the port selector, without a click into the window first.
    keyboard.focusWhenShown (*contentComp->getTransport());
}

void MainWindow::closeButtonPressed()
{
    // Closing stops the stream and leaves half an update in the pedal: only on the user's word.
    if (contentComp != nullptr && contentComp->protocol != nullptr && contentComp->protocol->isThreadRunning())
    {
        juce::Component::SafePointer<MainWindow> window (this);
        MessageBoxSeam::ask (juce::MessageBoxIconType::WarningIcon,
                             closeQuestionTitle,
                             closeQuestionText,
                             { keepUpdatingButton, stopAndCloseButton },
                             [window] (int answer)
                             {
                                 if (window != nullptr && answer == stopAndCloseAnswer)
                                     window->stopUploadAndQuit();
                             });
        return;
    }

    stopUploadAndQuit();
}

bool MainWindow::stopUpload()
{
    if (contentComp == nullptr || contentComp->protocol == nullptr || ! contentComp->protocol->isThreadRunning())
        return false;

    contentComp->protocol->signalThreadShouldExit();
    contentComp->protocol->waitForThreadToExit (stopWaitMs);
    StatusAnnouncer::tellStopped (contentComp->getMessagesSentInPass(), contentComp->getNumMessages());
    return true;
}

std::unique_ptr<juce::ComponentTraverser> MainWindow::createFocusTraverser()
{
    return std::make_unique<ScreenReaderTraverser>();
}

void MainWindow::stopUploadAndQuit()
{
    stopUpload();

    if (auto* application = juce::JUCEApplication::getInstance())
        application->systemRequestedQuit();
}

void MainWindow::stopBySignal (int signalNumber, std::ostream& err)
{
    if (stopUpload())
    {
        const auto sent = contentComp->getMessagesSentInPass();
        const auto numMessages = contentComp->getNumMessages();

        // Stopped in the wait after the closing message, the update is whole: nothing to warn of.
        if (sent < numMessages)
            err << "firmflow: " << StopSignals::describeStopAfter (signalNumber, sent, numMessages) << std::endl;

        if (const auto pedal = contentComp->getSimulatedPedal())
            err << "Simulated pedal: " << pedal->getVerdict().describe() << std::endl;
    }

    // The window's way to quit, whatever asked for it: with 0, as "Stop and close" and
    // Ctrl-C always quit it; the error output has said what was left undone.
    if (auto* application = juce::JUCEApplication::getInstance())
        application->systemRequestedQuit();
}
