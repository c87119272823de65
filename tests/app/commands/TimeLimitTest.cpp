#include "app/commands/TimeLimit.h"

#include <gtest/gtest.h>

// The command's waits (the port to open, the upload's thread to end) on a clock the test
// turns by hand, also across the millisecond counter's wrap every 49.7 days.

TEST (TimeLimit, PassesWhenTheLimitHasGoneByAlsoAcrossTheCountersWrap)
{
    const struct Case
    {
        const char* name;
        juce::uint32 start;
    } cases[] = {
        { "mid-range", 1000000u },
        { "5 s before the wrap", 0xFFFFFFFFu - 4999u },
        { "1 ms before the wrap", 0xFFFFFFFFu },
        { "at the wrap", 0u },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto now = c.start;
        const TimeLimit limit (5000, [&now] { return now; });

        EXPECT_FALSE (limit.hasPassed());

        now = c.start + 4999u; // wraps where the start is near the top
        EXPECT_FALSE (limit.hasPassed());

        now = c.start + 5000u;
        EXPECT_TRUE (limit.hasPassed());

        now = c.start + 60000u;
        EXPECT_TRUE (limit.hasPassed());
    }
}
