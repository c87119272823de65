#pragma once

#include "UploadLock.h"

#include <juce_events/juce_events.h>

#include <memory>

/**
    Keeps a port's lock while a thread streams to the port, and lets go of it once the
    thread has ended, looking every keepCheckMs. Message thread.
*/
class UploadLockKeeper final : private juce::Timer
{
public:
    UploadLockKeeper() = default;
    ~UploadLockKeeper() override;

    /** Keeps the lock (may be null) until the thread is no longer running. */
    void keep (std::unique_ptr<UploadLock> lock, const juce::Thread& streamer);

    /** Lets go of the lock now. Before taking the same port's lock again: the lock refuses a second take, also within one process. */
    void release();

    bool isKeeping() const noexcept { return lock != nullptr; }

    static constexpr int keepCheckMs = 100;

private:
    void timerCallback() override;

    std::unique_ptr<UploadLock> lock;
    const juce::Thread* thread = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UploadLockKeeper)
};
