#include "CommandLoop.h"

#include "TimeLimit.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The toolkit's step of its message loop (juce_MessageManager.cpp declares it the same way):
// dispatches the next message, waiting for one in the system's wait when asked to.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** Posts a message every period, so that a loop waiting for messages wakes to look at the time. */
class Tick final : private juce::Timer
{
public:
    explicit Tick (int periodMs) { startTimer (juce::jmax (1, periodMs)); }
    ~Tick() override { stopTimer(); }

private:
    void timerCallback() override {}
};
} // namespace

bool CommandLoop::runUntil (const std::function<bool()>& done, int timeoutMs)
{
    const TimeLimit limit (timeoutMs);

    while (! done())
    {
        if (limit.hasPassed())
            return false;

        runFor (10);
    }

    return true;
}

void CommandLoop::runFor (int ms)
{
    const TimeLimit limit (ms);
    const Tick tick (ms); // wakes the wait at least every ms, whatever else comes

    while (! limit.hasPassed())
        juce::dispatchNextMessageOnSystemQueue (false);
}
