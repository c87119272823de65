/*
 * Turns each change message into a Call snapshot and appends it to a log guarded by one mutex.
 * Readers get copies of the log, and the filtered views are built from such a copy, so the lock is
 * held only while copying.
 */
#include "ProgressRecorder.h"

ProgressRecorder::ProgressRecorder (std::function<size_t()> sentSoFarToUse)
    : sentSoFar (std::move (sentSoFarToUse))
{
}

void ProgressRecorder::listenTo (ProgressClass& progressToRecord)
{
    // Set before registering, because the callback dereferences this pointer and may run as soon
    // as the listener is added.
    progress = &progressToRecord;
    progress->addChangeListener (this);
}

void ProgressRecorder::changeListenerCallback (void* changedObject)
{
    auto* mm = juce::MessageManager::getInstance();
    const Call call { changedObject, progress->getProgress(), progress->getProgressText(), mm->isThisTheMessageThread(),
                      mm->currentThreadHasLockedMessageManager(), sentSoFar != nullptr ? sentSoFar() : 0 };
    {
        const std::lock_guard<std::mutex> guard (lock);
        log.push_back (call);
    }

    // Called after the lock is released, so the hook may itself use calls() or count().
    if (! call.onMessageThread && onOtherThreadBroadcast != nullptr)
        onOtherThreadBroadcast (call);
}

std::vector<ProgressRecorder::Call> ProgressRecorder::calls() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return log;
}

size_t ProgressRecorder::count() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return log.size();
}

void ProgressRecorder::clear()
{
    const std::lock_guard<std::mutex> guard (lock);
    log.clear();
}

std::vector<ProgressRecorder::Call> ProgressRecorder::fromOtherThreads() const
{
    std::vector<Call> result;

    for (auto& c : calls())
        if (! c.onMessageThread)
            result.push_back (c);

    return result;
}

juce::StringArray ProgressRecorder::texts() const
{
    juce::StringArray result;

    // Only neighbouring repeats collapse: A, A, B, A gives A, B, A.
    for (auto& c : calls())
        if (c.onMessageThread && c.text.isNotEmpty() && (result.isEmpty() || result[result.size() - 1] != c.text))
            result.add (c.text);

    return result;
}
