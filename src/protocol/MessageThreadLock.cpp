#include "MessageThreadLock.h"

MessageThreadLock::MessageThreadLock (juce::Thread* threadToCheck)
    : thread (threadToCheck)
{
    // The message thread, or a thread that holds the lock already, has it without asking.
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        locked = true;
        return;
    }

    // The listener turns an exit request into an abort of a wait already under way.
    if (thread != nullptr)
        thread->addListener (this);

    // tryEnter also returns false for an abort that was meant for an earlier attempt, so
    // the conditions are asked again each time; a refused post returns at once, so a quit
    // must end the loop, or it would spin.
    while (! quitIsUnderWay() && (thread == nullptr || ! thread->threadShouldExit()))
    {
        if (lock.tryEnter())
        {
            locked = true;
            break;
        }
    }

    if (thread != nullptr)
    {
        thread->removeListener (this);

        if (locked && thread->threadShouldExit())
        {
            lock.exit();
            locked = false;
        }
    }
}

MessageThreadLock::~MessageThreadLock()
{
    // Does nothing where the lock was held before (it was not taken here).
    if (locked)
        lock.exit();
}

bool MessageThreadLock::quitIsUnderWay()
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->hasStopMessageBeenSent();
}

void MessageThreadLock::exitSignalSent()
{
    lock.abort();
}
