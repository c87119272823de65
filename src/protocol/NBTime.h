#pragma once

#include <juce_core/juce_core.h>

/** Millisecond ticks of the toolkit's counter, for pacing. Stateless; any thread. */
class NBTime : public juce::Time
{
public:
    juce::uint32 NBTimeGet() const noexcept;

    /** later - earlier modulo 2^32: right across the counter's wrap. */
    juce::uint32 NBTimeDifference (juce::uint32 later, juce::uint32 earlier) const noexcept;

    juce::uint32 NBTimeElapsed (juce::uint32 since) const noexcept;

    /** Sleeps in 10 ms steps until ms have passed; always sleeps at least once. */
    void NBTaskWait (juce::uint32 ms) const;

private:
    static constexpr int waitStepMs = 10;
};
