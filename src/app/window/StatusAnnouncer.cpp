#include "StatusAnnouncer.h"

#include "app/AnnouncementSeam.h"
#include "protocol/BasicSysexProtocolClass.h"

void StatusAnnouncer::statusShown (const juce::String& status, double progress, const UploadOutcome& outcome)
{
    if (status.isNotEmpty() && status != lastStatus)
    {
        lastStatus = status;

        // Words that end a pass with a half-written pedal, or none, must be heard at once and whole.
        const auto failed = outcome.pedalWasLost() || outcome.kind == UploadOutcome::Kind::damagedImage;
        AnnouncementSeam::announce (status, failed ? AnnouncementSeam::Priority::high : AnnouncementSeam::Priority::medium);
    }

    const auto step = juce::roundToInt (progress * 100.0) / stepPercent;
    const auto lastPercentStep = 100 / stepPercent;

    // The progress goes back to 0 as a pass starts: its steps are said again. The last step
    // is the end of the pass, which the status that follows says in words.
    if (step < lastStep)
    {
        lastStep = step;
    }
    else if (step > lastStep)
    {
        lastStep = step;

        if (step < lastPercentStep)
            AnnouncementSeam::announce (progressText (step * stepPercent), AnnouncementSeam::Priority::low);
    }
}

void StatusAnnouncer::tellStopped (int messagesSent, int numMessages)
{
    // Stopped in the wait after the closing message, the pedal has the whole image.
    if (messagesSent >= numMessages)
        AnnouncementSeam::announce (BasicSysexProtocolClass::completedText, AnnouncementSeam::Priority::high);
    else
        AnnouncementSeam::announce (stoppedText (messagesSent, numMessages), AnnouncementSeam::Priority::high);
}

juce::String StatusAnnouncer::progressText (int percent)
{
    return "Update progress: " + juce::String (percent) + "%";
}

juce::String StatusAnnouncer::stoppedText (int messagesSent, int numMessages)
{
    return "Update stopped after " + juce::String (messagesSent) + " of " + juce::String (numMessages)
           + " messages. The update is incomplete: the pedal must be updated again before it is used.";
}
