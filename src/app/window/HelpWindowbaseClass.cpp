#include "HelpWindowbaseClass.h"

#include "lookandfeel/ColourScheme.h"
#include "lookandfeel/TemplateLookAndFeel.h"

HelpWindowbaseClass::HelpWindowbaseClass()
    : juce::DocumentWindow ("Help", ColourScheme::windowBackground, juce::DocumentWindow::allButtons, true)
{
    // The toolkit's window has no title-bar colour of its own; the look-and-feel reads it from here.
    setColour (TemplateLookAndFeel::titleBarColourId, ColourScheme::titleBar);
    setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, true); // on the left, as the title bar is drawn
    setTitle (getName()); // a screen reader names the window as its title bar reads
}

void HelpWindowbaseClass::closeButtonPressed()
{
    setVisible (false);
}

bool HelpWindowbaseClass::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        closeButtonPressed();
        return true;
    }

    return juce::DocumentWindow::keyPressed (key);
}

void HelpWindowbaseClass::visibilityChanged()
{
    // Where the keyboard was, so that closing the help gives it back there. Read first: the
    // toolkit's window takes the focus as it is shown.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (isVisible() && focused != nullptr && focused != this && ! isParentOf (focused))
        focusBefore = focused;

    juce::DocumentWindow::visibilityChanged();

    if (isVisible())
    {
        // The text itself, not the window, so that it shows the focus and a screen reader reads it.
        auto* content = getContentComponent();
        keyboard.focusWhenShown (content != nullptr ? *content : static_cast<juce::Component&> (*this));
    }
    else if (focusBefore != nullptr && focusBefore->isShowing())
    {
        focusBefore->getTopLevelComponent()->toFront (true);
        focusBackTarget = focusBefore;
        focusBackTriesLeft = focusBackTries;
        giveFocusBack();
    }
}

void HelpWindowbaseClass::giveFocusBack()
{
    if (focusBackTarget == nullptr || ! focusBackTarget->isShowing() || isVisible() || focusBackTriesLeft <= 0)
    {
        stopTimer();
        return;
    }

    // The other window takes the input focus back a moment later, and the toolkit then hands it
    // to whatever that window had last noted, which can be another widget than the one the help
    // was opened from: the focus is given back until the window has settled. The steps run on
    // this window's own timer, which ends with it.
    if (! focusBackTarget->hasKeyboardFocus (false))
        focusBackTarget->grabKeyboardFocus();

    if (--focusBackTriesLeft > 0)
        startTimer (focusBackStepMs);
    else
        stopTimer();
}

void HelpWindowbaseClass::timerCallback()
{
    giveFocusBack();
}
