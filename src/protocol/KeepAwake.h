#pragma once

#include <juce_core/juce_core.h>

/**
    While it lives, the computer does not go to sleep on its own, so that a suspend cannot
    leave the pedal half-written. On Windows the thread's execution state; elsewhere nothing
    (the window holds the screen saver off; an idle suspend is the desktop's to allow).
    Held by the upload thread for the length of a pass.
*/
class KeepAwake final
{
public:
    KeepAwake();
    ~KeepAwake();

private:
    JUCE_DECLARE_NON_COPYABLE (KeepAwake)
};
