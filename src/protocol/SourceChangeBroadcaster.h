#pragma once

#include <juce_events/juce_events.h>

/**
    A change broadcaster whose messages name a chosen object rather than the broadcaster, so
    that an owner and its members can each announce in their own name. Asynchronous messages
    coalesce as the toolkit's do, naming the object of the first.
    sendChangeMessage from any thread; listeners on the message thread, or under its lock.
*/
class SourceChangeBroadcaster : private juce::AsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** changedObject is the pointer the broadcaster was asked to send. */
        virtual void changeListenerCallback (void* changedObject) = 0;
    };

    SourceChangeBroadcaster() = default;
    ~SourceChangeBroadcaster() override;

    /** Message thread. */
    void addChangeListener (Listener* listener);
    void removeChangeListener (Listener* listener);

    /** Any thread; delivered later on the message thread. */
    void sendChangeMessage (void* changedObject);

    /** Calls the listeners at once on the calling thread, which must be the message thread or hold its lock. */
    void sendSynchronousChangeMessage (void* changedObject);

private:
    void handleAsyncUpdate() override;

    // The lock lets the listener list be walked from a thread that holds the message-manager lock.
    juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>> listeners;

    juce::CriticalSection pendingLock; // guards pendingObject and isPending
    void* pendingObject = nullptr;
    bool isPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceChangeBroadcaster)
};
