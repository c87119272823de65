#pragma once

#include "KeyboardControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A help window: a document window that only hides itself when it is closed, or when
    Escape is pressed in it. Shown, it takes the keyboard focus, so that Escape reaches it;
    hidden, it gives the focus back to where it was.
*/
class HelpWindowbaseClass : public juce::DocumentWindow,
                            private juce::Timer
{
public:
    HelpWindowbaseClass();
    ~HelpWindowbaseClass() override = default;

    /** Hides the window; its owner keeps it and may show it again. */
    void closeButtonPressed() override;

    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;

private:
    /** Gives the focus back to the widget the help was opened from, again every step for a while. */
    void giveFocusBack();
    void timerCallback() override;

    static constexpr int focusBackStepMs = 20;
    static constexpr int focusBackTries = 25; // half a second
    KeyboardControl keyboard { *this };
    juce::Component::SafePointer<juce::Component> focusBefore; // in another window, given the focus back on closing
    juce::Component::SafePointer<juce::Component> focusBackTarget; // while the focus is being given back
    int focusBackTriesLeft = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpWindowbaseClass)
};
