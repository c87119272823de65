#include "MainWindow.h"

#include "ContentComp.h"
#include "HelpWindowbaseClass.h"
#include "firmware/FirmwareBaseClass.h"
#include "protocol/ProtocolBaseClass.h"

MainWindow::MainWindow (juce::String commandLine)
    : juce::DocumentWindow (juce::String(), juce::Colour (HelpWindowbaseClass::backgroundArgb), juce::DocumentWindow::allButtons, true)
{
    setColour (TemplateLookAndFeel::titleBarColourId, juce::Colour (HelpWindowbaseClass::titleBarArgb));
    setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, true); // on the left, as the title bar is drawn

    contentComp = new ContentComp (this, commandLine);
    setResizable (true, false);
    setContentOwned (contentComp, false);
    setName (contentComp->getFirmware()->getDescription());
    setVisible (true);
    // A keyboard-only user starts at the port selector, without a click into the window first.
    keyboard.focusWhenShown (*contentComp->getTransport());
}

void MainWindow::closeButtonPressed()
{
    if (contentComp != nullptr && contentComp->protocol != nullptr)
    {
        contentComp->protocol->signalThreadShouldExit();
        contentComp->protocol->waitForThreadToExit (5000);
    }

    if (auto* application = juce::JUCEApplication::getInstance())
        application->systemRequestedQuit();
}
