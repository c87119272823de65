#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    Closes devices on threads of their own. Linux drains a MIDI port's output buffer when it
    is closed, also when a sequencer connection to a hardware port goes, for up to 10 s when
    the device has stopped reading: a window that closed its port itself would freeze that
    long. Any thread.
*/
class MidiDeviceCloser final
{
public:
    /** Runs the close call on a new thread and returns at once. */
    static void closeInBackground (std::function<void()> closeCall);

    /** Waits until every close handed over so far has ended, at most that long; false on the time-out. */
    static bool waitUntilClosed (int timeoutMs);

    /** Closes still running. */
    static int getNumPending() noexcept;

private:
    MidiDeviceCloser() = delete;
};
