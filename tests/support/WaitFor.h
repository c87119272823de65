#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>

/**
    Asks done() every pollMs until it says yes or the time is up, counted on a clock that
    only moves forward; done()'s last answer. For a test that waits on another process or
    thread without running the message loop (with it, see pumpMessagesUntil).
*/
inline bool waitFor (const std::function<bool()>& done, int timeoutMs, int pollMs = 50)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! done())
    {
        if (std::chrono::steady_clock::now() >= end)
            return done();

        juce::Thread::sleep (pollMs);
    }

    return true;
}
