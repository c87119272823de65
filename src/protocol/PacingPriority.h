#pragma once

#include <juce_core/juce_core.h>

/**
    While it lives, the thread that made it, and the message thread it names, run at the lowest
    real-time priority the system allows (how it is asked for: docs/ARCHITECTURE.md, "The
    protocol thread"). The message thread gets back what it had when the last of those naming it
    ends, so that uploads side by side keep it raised until all of them have ended.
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

    /** Counts this one among the message thread's raisers, raising it if nobody has; false where its scheduling cannot be read. */
    bool shareMessageThread (Way way);

    static Way raise (juce::int64 threadId);
    static Way raiseByKernel (juce::int64 threadId);
    static Way raiseByRtkit (juce::int64 threadId);
    static void lowerNiceValue();

    bool realtime = false;
    juce::int64 messageThread = 0;
    bool holdsMessageThread = false; // counted among the message thread's raisers

    JUCE_DECLARE_NON_COPYABLE (PacingPriority)
};
