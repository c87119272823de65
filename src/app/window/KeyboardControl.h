#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Lets a keyboard-only user work a window: Space presses the focused button, Tab with no
    focused widget goes to the named component, which can get the focus as the window opens
    (only once the window system has put it on screen).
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
