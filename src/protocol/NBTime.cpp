/*
 * Measures time as unsigned differences between counter readings, so the blocking wait ends on
 * elapsed ticks, not an absolute deadline.
 */
#include "NBTime.h"

juce::uint32 NBTime::NBTimeGet() const noexcept
{
    return juce::Time::getMillisecondCounter();
}

juce::uint32 NBTime::NBTimeDifference (juce::uint32 later, juce::uint32 earlier) const noexcept
{
    // From 0xFFFFFFFE to 3 this gives 5.
    return later - earlier;
}

juce::uint32 NBTime::NBTimeElapsed (juce::uint32 since) const noexcept
{
    return NBTimeDifference (NBTimeGet(), since);
}

void NBTime::NBTaskWait (juce::uint32 ms) const
{
    const auto start = NBTimeGet();

    // Elapsed time is tested only between sleeps, so 25 ms takes about 30.
    do
        juce::Thread::sleep (waitStepMs);
    while (NBTimeElapsed (start) < ms);
}
