#pragma once

#include <juce_events/juce_events.h>

/**
    The message-manager lock as a worker thread takes it: gives up when that thread is asked
    to exit or the application to quit, so that a real-time thread cannot keep the message
    thread from quitting (docs/ARCHITECTURE.md, "Threads and locks").
    Constructed and destroyed on the thread that wants the lock.
*/
class MessageThreadLock final : private juce::Thread::Listener
{
public:
    /** Waits for the lock; threadToCheck may be null (then only a quit ends the wait). */
    explicit MessageThreadLock (juce::Thread* threadToCheck);
    ~MessageThreadLock() override;

    bool lockWasGained() const noexcept { return locked; }

    /** True once the application's message loop was told to stop (or there is none). Any thread. */
    static bool quitIsUnderWay();

private:
    void exitSignalSent() override;

    juce::Thread* thread;
    juce::MessageManager::Lock lock;
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageThreadLock)
};
