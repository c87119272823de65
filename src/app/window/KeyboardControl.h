#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Lets a keyboard-only user work a window. Space presses the focused button as Return does
    (the toolkit's buttons take Return only); Tab, when no widget has the focus (a focused
    button was disabled), goes to the component named below; and that component of the
    window can be given the keyboard focus as the window opens: the window can only take the focus once the window
    system has put it on screen, a few moments after it was shown.

    Message thread.
*/
class KeyboardControl final : public juce::KeyListener
    , private juce::Timer
{
public:
    /** Listens to the keys that reach the window. */
    explicit KeyboardControl (juce::Component& window);
    ~KeyboardControl() override;

    /**
        Brings the window to the front and gives the component (or its first focusable child)
        the focus, as soon as it can, and again while the window settles on the screen if the
        focus has left the window meanwhile.
    */
    void focusWhenShown (juce::Component& component);

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    static constexpr int focusRetryMs = 20;
    static constexpr int focusSettleMs = 2000;

private:
    void timerCallback() override;
    void tryFocus();

    juce::Component& window;
    juce::Component::SafePointer<juce::Component> toFocus;
    juce::uint32 focusAskedAt = 0;
    bool broughtToFront = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardControl)
};
