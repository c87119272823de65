/*
 * Calls tryOpen at each timer tick, first one interval after start(), until it succeeds or the
 * time is up; only a success reaches onOpened.
 */
#include "MidiOpenRetry.h"

MidiOpenRetry::MidiOpenRetry (std::function<bool (const juce::String&)> tryOpenToUse, std::function<void()> onOpenedToUse)
    : tryOpen (std::move (tryOpenToUse))
    , onOpened (std::move (onOpenedToUse))
{
}

MidiOpenRetry::~MidiOpenRetry()
{
    stopTimer();
}

void MidiOpenRetry::start (const juce::String& identifierToTry)
{
    // Listed but not open yet: "could not open" is the answer only after the retry.
    identifier = identifierToTry;
    startMs = juce::Time::getMillisecondCounter();
    startTimer (pace.everyMs);
}

void MidiOpenRetry::stop()
{
    stopTimer();
    identifier.clear();
}

void MidiOpenRetry::timerCallback()
{
    if (tryOpen (identifier))
    {
        // Stopped before the callback, so that a start() made from inside onOpened keeps running.
        stop();
        onOpened();
        return;
    }

    if ((int) (juce::Time::getMillisecondCounter() - startMs) >= pace.forMs)
        stop();
}
