#pragma once

#include "protocol/UploadOutcome.h"

#include <juce_core/juce_core.h>

/**
    Tells a screen reader what the status line shows: each new status as it appears, and the
    progress of a pass at every quarter, no more often, so that its speech is not flooded.
    A status that says the update failed interrupts whatever is being said.

    Called on the message thread, or on the upload thread while it holds the message-manager
    lock (the progress callbacks), which keeps the two apart.
*/
class StatusAnnouncer final
{
public:
    /**
        The status line's words (without its caption), the progress shown with them and the
        pass's outcome, each time either is shown. The outcome, not the words, tells a failure.
    */
    void statusShown (const juce::String& status, double progress, const UploadOutcome& outcome);

    /** Said when an update is stopped on the user's word, with how far it came. Message thread. */
    static void tellStopped (int messagesSent, int numMessages);

    /** What is said as the progress passes a step. */
    static juce::String progressText (int percent);
    static juce::String stoppedText (int messagesSent, int numMessages);

    static constexpr int stepPercent = 25;

private:
    juce::String lastStatus;
    int lastStep = 0; // the step the shown progress had reached; back to 0 when a new pass starts
};
