#include "TimeLimit.h"

TimeLimit::TimeLimit (int limit, Clock clockToUse)
    : clock (std::move (clockToUse))
    , start (clock())
    , limitMs ((juce::uint32) limit)
{
}

bool TimeLimit::hasPassed() const
{
    // Unsigned: the difference is the time gone by also when the counter has wrapped since the start.
    return clock() - start >= limitMs;
}
