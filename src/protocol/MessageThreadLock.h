#pragma once

#include <juce_events/juce_events.h>

/**
    The message-manager lock as a worker thread takes it: like juce::MessageManagerLock with
    a thread to check, it gives up when that thread is asked to exit, and it also gives up
    once the application has asked to quit. From then on the toolkit refuses the message
    that grants the lock at once, and its own lock retries that in a loop with no pause:
    a thread at real-time priority could then keep the message thread, which must do the
    quitting, from ever running.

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
