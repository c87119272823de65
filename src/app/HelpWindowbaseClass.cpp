#include "HelpWindowbaseClass.h"

#include "lookandfeel/TemplateLookAndFeel.h"

HelpWindowbaseClass::HelpWindowbaseClass()
    : juce::DocumentWindow ("Help", juce::Colour (backgroundArgb), juce::DocumentWindow::allButtons, true)
{
    // The toolkit's window has no title-bar colour of its own; the look-and-feel reads it from here.
    setColour (TemplateLookAndFeel::titleBarColourId, juce::Colour (titleBarArgb));
    setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, true); // on the left, as the title bar is drawn
}

void HelpWindowbaseClass::closeButtonPressed()
{
    setVisible (false);
}
