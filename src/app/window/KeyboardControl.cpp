#include "KeyboardControl.h"

KeyboardControl::KeyboardControl (juce::Component& windowToControl)
    : window (windowToControl)
{
    window.addKeyListener (this);
}

KeyboardControl::~KeyboardControl()
{
    stopTimer();
    window.removeKeyListener (this);
}

void KeyboardControl::focusWhenShown (juce::Component& component)
{
    toFocus = &component;
    focusAskedAt = juce::Time::getMillisecondCounter();
    broughtToFront = false;
    tryFocus();
    startTimer (focusRetryMs);
}

void KeyboardControl::tryFocus()
{
    // Once the focus is on a widget of the window, it is the user's to move: Tab is not undone.
    // The window itself holding it (the toolkit gives it the focus as it comes to the front)
    // leaves the keys with nowhere to go.
    if (toFocus == nullptr || ! window.isShowing() || window.isParentOf (juce::Component::getCurrentlyFocusedComponent()))
        return;

    auto* peer = window.getPeer();

    // Brought to the front once; after that, a window the user has turned to stays in front.
    if (! broughtToFront)
    {
        window.toFront (true);
        broughtToFront = peer != nullptr && peer->isFocused();
    }

    if (peer != nullptr && peer->isFocused())
        toFocus->grabKeyboardFocus();
}

void KeyboardControl::timerCallback()
{
    // Until the window system has settled the new window (mapped it, handed it the input
    // focus, which can take the toolkit's focus away again once), the focus is given again
    // whenever it has left the window. A window that never reaches the screen is left as it is.
    tryFocus();

    if (juce::Time::getMillisecondCounter() - focusAskedAt > (juce::uint32) focusSettleMs)
        stopTimer();
}

bool KeyboardControl::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // A focused button that was disabled (the update button, while it streams) leaves the focus
    // nowhere, and Tab would have nothing to move on from: it starts again at the first widget.
    if (key.isKeyCode (juce::KeyPress::tabKey) && toFocus != nullptr && ! window.isParentOf (juce::Component::getCurrentlyFocusedComponent()))
    {
        toFocus->grabKeyboardFocus();
        return true;
    }

    if (! key.isKeyCode (juce::KeyPress::spaceKey) || key.getModifiers().isAnyModifierKeyDown())
        return false;

    auto* button = dynamic_cast<juce::Button*> (juce::Component::getCurrentlyFocusedComponent());

    if (button == nullptr || ! window.isParentOf (button) || ! button->isEnabled())
        return false;

    button->triggerClick();
    return true;
}
