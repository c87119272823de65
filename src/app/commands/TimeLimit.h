#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    A time-out measured on the millisecond counter as the time gone since it began, so that
    it holds across the counter's wrap (every 49.7 days): an end time computed as start +
    limit would wrap to a small number there and be past at once.
*/
class TimeLimit final
{
public:
    using Clock = std::function<juce::uint32()>;

    /** Starts now, by the clock given (the toolkit's millisecond counter unless a test gives its own). */
    explicit TimeLimit (int limitMs, Clock clock = &juce::Time::getMillisecondCounter);

    /** Whether the limit has gone by since this began. */
    bool hasPassed() const;

private:
    const Clock clock;
    const juce::uint32 start;
    const juce::uint32 limitMs;
};
