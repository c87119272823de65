#include "MessageLoop.h"

#include <chrono>

namespace juce
{
// The toolkit's own step of its message loop (Linux and Windows), declared where it is defined.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using Clock = std::chrono::steady_clock;

/**
    One turn of the loop: what is pending, or else a millisecond's sleep. The toolkit's
    runDispatchLoopUntil measures its time on the wall clock, even when asked for none, so a
    clock set back while it runs (a time service correcting the computer's clock) makes it
    run on for as long as the clock went back, without a look at the test's condition. The
    turn is taken here without that clock; the time is kept on one that only moves forward
    and does not wrap.
*/
void pumpOnce()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    if (! juce::dispatchNextMessageOnSystemQueue (true))
        juce::Thread::sleep (1);
}
} // namespace

bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! done())
    {
        if (Clock::now() >= end)
            return false;

        pumpOnce();
    }

    return true;
}

void pumpMessages (int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds (ms);

    do
        pumpOnce();
    while (Clock::now() < end);
}
