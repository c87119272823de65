/*
 * Checks NBTime's unsigned 32-bit millisecond arithmetic against fixed cases, and its elapsed time
 * and waiting against JUCE's clocks.
 */
#include "protocol/NBTime.h"

#include <gtest/gtest.h>

TEST (NBTime, DifferenceIsModulo2To32AcrossTheCountersWrap)
{
    struct Case
    {
        juce::uint32 later, earlier, difference;
    };

    const NBTime time;

    // A later tick below the earlier one gives no negative number: 5 - 10 becomes 4294967296 - 5 =
    // 4294967291.
    for (auto c : { Case { 10, 5, 5 },
                    Case { 5, 10, 4294967291u },
                    Case { 5, 0xFFFFFFF0u, 21 }, // 16 ms before the wrap and 5 after
                    Case { 0, 0xFFFFFFFFu, 1 },
                    Case { 7, 7, 0 } })
        EXPECT_EQ (time.NBTimeDifference (c.later, c.earlier), c.difference) << c.later << " - " << c.earlier;
}

TEST (NBTime, ElapsedCountsFromTheToolkitsCounter)
{
    const NBTime time;
    const auto now = time.NBTimeGet();
    const auto tickBefore = now - 200u; // wraps below zero like a tick from before the counter's wrap

    const auto elapsed = time.NBTimeElapsed (tickBefore);
    EXPECT_GE (elapsed, 200u);
    // Generous for a slow machine, yet it still catches swapped operands, which would give about
    // 4294967096.
    EXPECT_LT (elapsed, 10000u);
}

TEST (NBTime, TaskWaitSleepsAtLeastOnceAndUntilTheTimeHasPassed)
{
    const NBTime time;

    for (juce::uint32 ms : { 0u, 25u })
    {
        const auto start = juce::Time::getHighResolutionTicks();
        time.NBTaskWait (ms);
        const auto took = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start) * 1000.0;

        // One millisecond of slack for the clocks: 9 ms for a wait of 0, and 24 ms for a wait of
        // 25.
        EXPECT_GE (took, ms == 0 ? 9.0 : (double) ms - 1.0) << ms; // one 10 ms sleep at least
        EXPECT_LT (took, 2000.0);
    }
}
