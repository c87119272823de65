#include "ProgressClass.h"
#include "MessageThreadLock.h"

void ProgressClass::setProgress (double value)
{
    const auto rounded = juce::roundToInt (value * 100.0) / 100.0;

    if (progress.exchange (rounded) == rounded)
        return;

    // Passing the calling thread lets a stopping upload give up the wait instead of holding
    // up the message thread, which may itself be waiting for that upload to end. Once the
    // application is quitting nobody is left to see it, and the wait gives up too.
    const MessageThreadLock mml (juce::Thread::getCurrentThread());

    if (mml.lockWasGained())
        sendSynchronousChangeMessage (source);
}

void ProgressClass::setProgressText (const juce::String& text)
{
    {
        const juce::ScopedLock sl (textLock);

        if (text == progressText)
            return;

        progressText = text;
    }

    sendChangeMessage (source);
}

juce::String ProgressClass::getProgressText() const
{
    const juce::ScopedLock sl (textLock);
    return progressText;
}
