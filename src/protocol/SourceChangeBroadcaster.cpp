/*
 * Announces a change either at once on the calling thread or later through the async updater, with
 * the waiting object and its flag passed between threads under pendingLock.
 */
#include "SourceChangeBroadcaster.h"

SourceChangeBroadcaster::~SourceChangeBroadcaster()
{
    cancelPendingUpdate();
}

void SourceChangeBroadcaster::addChangeListener (Listener* listener)
{
    listeners.add (listener);
}

void SourceChangeBroadcaster::removeChangeListener (Listener* listener)
{
    listeners.remove (listener);
}

void SourceChangeBroadcaster::sendChangeMessage (void* changedObject)
{
    {
        const juce::ScopedLock sl (pendingLock);

        // Sending A, then B before delivery, announces A once and B not at all.
        if (isPending)
            return;

        pendingObject = changedObject;
        isPending = true;
    }

    triggerAsyncUpdate();
}

void SourceChangeBroadcaster::sendSynchronousChangeMessage (void* changedObject)
{
    listeners.call ([changedObject] (Listener& l) { l.changeListenerCallback (changedObject); });
}

void SourceChangeBroadcaster::handleAsyncUpdate()
{
    void* changedObject = nullptr;
    {
        const juce::ScopedLock sl (pendingLock);
        changedObject = pendingObject;
        // Cleared before the listeners run, so a change sent from inside a callback queues another
        // delivery.
        isPending = false;
    }

    listeners.call ([changedObject] (Listener& l) { l.changeListenerCallback (changedObject); });
}
