#pragma once

#include <juce_core/juce_core.h>

/**
    While it lives, the thread that made it runs at the lowest real-time priority where the
    system allows it, and so does the message thread it names (the upload thread waits for
    that one before every message); at its end the message thread gets back what it had.

    On Linux the kernel is asked first (root, CAP_SYS_NICE or RLIMIT_RTPRIO allow it; the
    kernel alone decides); where it refuses and the system bus offers rtkit (as desktops
    do for PipeWire and PulseAudio), rtkit is asked, with the RLIMIT_RTTIME it requires;
    otherwise the thread lowers its nice value as far as RLIMIT_NICE allows. Elsewhere the
    thread keeps its priority.

    Made and ended on the thread it raises; granted() on any thread.
*/
class PacingPriority final
{
public:
    /** The calling thread's kernel id, for naming the message thread. */
    static juce::int64 thisThreadId() noexcept;

    /** Raises the calling thread, and the thread messageThreadId (0: none) where the same way allows it. */
    explicit PacingPriority (juce::int64 messageThreadId);
    ~PacingPriority();

    /** True when the calling thread got a real-time priority. */
    bool isRealtime() const noexcept { return realtime; }

    /** How the output says what the pacing thread got. */
    static const char* describe (bool isRealtime) noexcept { return isRealtime ? "real-time priority" : "normal priority"; }

private:
    enum class Way
    {
        none,
        kernel,
        rtkit
    };

    struct SavedPolicy
    {
        int policy = 0;
        int priority = 0;
    };

    static Way raise (juce::int64 threadId);
    static Way raiseByKernel (juce::int64 threadId);
    static Way raiseByRtkit (juce::int64 threadId);
    static void lowerNiceValue();

    bool realtime = false;
    juce::int64 messageThread = 0;
    bool messageThreadRaised = false;
    SavedPolicy messageThreadBefore;

    JUCE_DECLARE_NON_COPYABLE (PacingPriority)
};
