/*
 * Holds an upload's port lock and checks its thread on a timer, dropping the lock at the first
 * tick that finds the thread ended.
 */
#include "UploadLockKeeper.h"

UploadLockKeeper::~UploadLockKeeper()
{
    stopTimer();
}

void UploadLockKeeper::keep (std::unique_ptr<UploadLock> lockToKeep, const juce::Thread& streamer)
{
    lock = std::move (lockToKeep);
    thread = &streamer;

    if (lock != nullptr)
        startTimer (keepCheckMs);
}

void UploadLockKeeper::release()
{
    stopTimer();
    lock.reset();
    thread = nullptr;
}

void UploadLockKeeper::timerCallback()
{
    if (thread == nullptr || ! thread->isThreadRunning())
        release();
}
