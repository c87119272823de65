#pragma once

#include "SourceChangeBroadcaster.h"

#include <atomic>

/**
    What an upload shows the user: a progress value in hundredths from 0 to 1 and a status
    text; every change is broadcast naming `source`, the object that owns this progress.
    setProgress on the upload or message thread, setProgressText on the upload thread; the
    getters on the thread that delivered the message.
*/
class ProgressClass : public SourceChangeBroadcaster
{
public:
    ProgressClass() = default;
    explicit ProgressClass (void* sourceToUse) : source (sourceToUse) {}
    ~ProgressClass() override = default;

    /**
        Stores the value rounded to hundredths (ties to even); on a change, broadcasts
        synchronously under the message-manager lock. A thread that is asked to exit
        while it waits for that lock, or once the application is quitting, gives up and
        sends nothing.
    */
    void setProgress (double value);
    double getProgress() const noexcept { return progress.load(); }

    /** Stores the text; on a change, broadcasts asynchronously. */
    void setProgressText (const juce::String& text);
    juce::String getProgressText() const;

protected:
    /** Named by every change message; null unless the owner sets it. */
    void* source = nullptr;

private:
    mutable juce::CriticalSection textLock; // guards progressText, held only while it is copied
    juce::String progressText;
    std::atomic<double> progress { 0.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressClass)
};
