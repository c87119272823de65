#include "CommandLoop.h"

#include "TimeLimit.h"

#include <juce_events/juce_events.h>

bool CommandLoop::runUntil (const std::function<bool()>& done, int timeoutMs)
{
    const TimeLimit limit (timeoutMs);

    while (! done())
    {
        if (limit.hasPassed())
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return true;
}
