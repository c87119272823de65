#pragma once

#include <juce_core/juce_core.h>

/**
    While it lives, the computer does not go to sleep on its own: a suspend in the middle of
    an upload would leave the pedal half-written. Held by the upload thread for the length
    of a pass, in the window and on the command line alike.

    On Windows this is the thread's execution state (system required). Elsewhere it does
    nothing here: the window holds the screen saver off itself, and on Linux and macOS an
    idle suspend is the desktop's to allow (see README).
*/
class KeepAwake final
{
public:
    KeepAwake();
    ~KeepAwake();

private:
    JUCE_DECLARE_NON_COPYABLE (KeepAwake)
};
