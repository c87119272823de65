#pragma once

/**
    How a pass of the upload ended, or that it still runs, with the number of messages the
    transport took: what a front end decides on, where the status text is only for the user.
    A plain value; copied across threads under its owner's lock.
*/
struct UploadOutcome final
{
    enum class Kind
    {
        notStarted, // no pass yet
        running,
        completed,
        damagedImage, // refused before a byte went out
        pedalLost, // the device went away or refused a message
        pedalStalled, // the device, still there, stopped taking data
        stoppedByUser // the thread was asked to exit before the image was through
    };

    Kind kind = Kind::notStarted;
    int messagesHandedOver = 0;

    /** The pass has ended, however. */
    bool hasEnded() const noexcept { return kind != Kind::notStarted && kind != Kind::running; }

    /** The pedal took part of the image and then no more: it holds half an update. */
    bool pedalWasLost() const noexcept { return kind == Kind::pedalLost || kind == Kind::pedalStalled; }

    bool operator== (const UploadOutcome& other) const noexcept { return kind == other.kind && messagesHandedOver == other.messagesHandedOver; }
    bool operator!= (const UploadOutcome& other) const noexcept { return ! (*this == other); }
};
