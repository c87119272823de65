#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/**
    Tries a chosen output that is listed but does not open again, at its own pace beside the
    list's poll, before the choice stays unconnected: a pedal that has just restarted in its
    update mode can be listed a moment before it can be opened. Message thread.
*/
class MidiOpenRetry final : private juce::Timer
{
public:
    /** How often, and for how long, the output is tried again. */
    struct Pace
    {
        int everyMs = 250;
        int forMs = 5000;
    };

    /** tryOpen opens the output with that identifier, true when it did; onOpened follows a try that did. */
    MidiOpenRetry (std::function<bool (const juce::String&)> tryOpen, std::function<void()> onOpened);
    ~MidiOpenRetry() override;

    /** Tries that output again from now on, at the pace, until it opens or the time is up. */
    void start (const juce::String& identifier);

    /** No more tries. */
    void stop();

    /** True while an output is being tried again. */
    bool isRunning() const { return isTimerRunning(); }

    /** Another pace for the retries started after this (tests). */
    void setPace (Pace paceToUse) { pace = paceToUse; }

private:
    void timerCallback() override;

    std::function<bool (const juce::String&)> tryOpen;
    std::function<void()> onOpened;
    Pace pace;
    // The chosen output while it is tried again, and since when; the timer runs only then.
    juce::String identifier;
    juce::uint32 startMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiOpenRetry)
};
