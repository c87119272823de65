#include "BasicSysexProtocolClass.h"
#include "KeepAwake.h"
#include "PacingPriority.h"
#include "firmware/SysexImageWalk.h"

#include <algorithm>
#include <thread>

namespace
{
// The pacing wait sleeps on the thread's event until this close to its end, then in
// steps no longer than this, so that it ends promptly without spinning.
constexpr auto finalStep = std::chrono::milliseconds (2);
constexpr auto shortestStep = std::chrono::microseconds (100);
} // namespace

BasicSysexProtocolClass::BasicSysexProtocolClass (InterfaceBaseClass* transportToUse, FirmwareBaseClass* firmwareToUse)
    : ProtocolBaseClass (transportToUse, firmwareToUse)
{
    // The panel holds the protocol by this pointer and recognises its messages by it.
    source = this;
}

BasicSysexProtocolClass::~BasicSysexProtocolClass()
{
    stopThread (2000);
}

void BasicSysexProtocolClass::Upload()
{
    if (! isThreadRunning())
    {
        // Before the reset's broadcast: its listeners must not take the previous pass's end for this one's.
        setOutcome (UploadOutcome::Kind::running, 0);

        {
            const juce::ScopedLock sl (progressLock);
            uploadProgress = 0.0;
            setProgress (0.0);
        }

        // Raised where the system allows it: on a busy computer a thread that sleeps for nearly
        // all of an upload then wakes on time for each message and costs the others nothing.
        // The message thread, which it waits for before every message, is raised with it.
        messageThreadId = PacingPriority::thisThreadId();
        priorityKnown.reset();
        startThread (juce::Thread::Priority::high);
        return;
    }

    const juce::ScopedLock sl (progressLock);

    if (uploadProgress == 1.0)
    {
        uploadProgress = 0.0;
        setProgress (0.0);
    }
}

bool BasicSysexProtocolClass::pacingThreadIsRealtime (int timeoutMs)
{
    return priorityKnown.wait (timeoutMs) && pacingRealtime.load();
}

UploadOutcome BasicSysexProtocolClass::getOutcome() const
{
    const juce::ScopedLock sl (outcomeLock);
    return outcome;
}

void BasicSysexProtocolClass::setOutcome (UploadOutcome::Kind kind, int messagesHandedOver)
{
    const juce::ScopedLock sl (outcomeLock);
    outcome = { kind, messagesHandedOver };
}

juce::String BasicSysexProtocolClass::disconnectedText (int messagesHandedOver, int numMessages)
{
    return juce::String (failedTextStart) + "the pedal was disconnected after message " + juce::String (messagesHandedOver) + " of "
           + juce::String (numMessages) + ". Reconnect it in update mode and press update again.";
}

juce::String BasicSysexProtocolClass::stalledText (int messagesHandedOver, int numMessages)
{
    return juce::String (failedTextStart) + stalledWords + " after message " + juce::String (messagesHandedOver) + " of "
           + juce::String (numMessages) + ". Reconnect it in update mode and press update again.";
}

void BasicSysexProtocolClass::run()
{
    const PacingPriority raised (messageThreadId);
    pacingRealtime = raised.isRealtime();
    priorityKnown.signal();
    const KeepAwake keepAwake;

    const auto imageSize = (juce::uint32) firmware->getSize();
    readPtr = firmware->getCodePtr();

    // Sending only whole messages that lie back to back is what lets the pass below end;
    // anything else is refused before a single byte goes out.
    const SysexImageWalk walk (readPtr, imageSize);

    if (! walk.isWhole())
    {
        setOutcome (UploadOutcome::Kind::damagedImage, 0);
        setProgressText (damagedText);
        setTransportEnabled (true);
        return;
    }

    const auto numMessages = (int) walk.getMessages().size();
    int messagesHandedOver = 0;

    const auto* const imageEnd = readPtr + imageSize;
    auto* messageStart = readPtr;

    setProgressText (uploadingText);

    juce::uint32 bytesSent = 0;
    double passProgress;
    {
        const juce::ScopedLock sl (progressLock);
        passProgress = uploadProgress;
    }

    while (passProgress != 1.0 && ! threadShouldExit())
    {
        if (! setTransportEnabled (false))
        {
            setOutcome (UploadOutcome::Kind::stoppedByUser, messagesHandedOver);
            return;
        }

        // The image was found whole, so a message starts here and ends before imageEnd.
        jassert (*messageStart == SysexImageWalk::messageStart);
        juce::uint32 length = 0;

        do
            ++length;
        while (*readPtr++ != SysexImageWalk::messageEnd && readPtr < imageEnd);

        // A hand-over that returns at once gives the message to the device somewhere inside it, so
        // the wait counts from its end: a thread held up before it by a busy computer can then
        // only lengthen the gap. One that returns only once the device has taken the message
        // counts from its start, so that its own length is not waited for twice.
        const auto countFromStart = transport->txWaitsUntilTaken();
        sendTime = NBTimeGet();
        auto handedOver = Clock::now();

        if (const auto handOver = transport->Tx (const_cast<juce::uint8*> (messageStart), length); handOver != InterfaceBaseClass::txHandedOver)
        {
            // The device is gone, refused the message or stopped taking data: nothing more can
            // reach the pedal, and what it holds is half an update. The bar stays where it stopped.
            setOutcome (handOver == InterfaceBaseClass::txDeviceStalled ? UploadOutcome::Kind::pedalStalled : UploadOutcome::Kind::pedalLost,
                        messagesHandedOver);
            setProgressText (handOver == InterfaceBaseClass::txDeviceStalled ? stalledText (messagesHandedOver, numMessages)
                                                                             : disconnectedText (messagesHandedOver, numMessages));
            setTransportEnabled (true);
            return;
        }

        if (! countFromStart)
        {
            sendTime = NBTimeGet();
            handedOver = Clock::now();
        }

        ++messagesHandedOver;
        setOutcome (UploadOutcome::Kind::running, messagesHandedOver);
        waitAfterMessage (pacingMs (length), handedOver);

        if (threadShouldExit())
        {
            setOutcome (UploadOutcome::Kind::stoppedByUser, messagesHandedOver);
            return;
        }

        messageStart = readPtr;
        bytesSent += length;
        passProgress = (double) bytesSent / (double) imageSize;

        // Gives up the broadcast when the thread is asked to exit meanwhile; the loop test then ends the pass.
        setProgress (passProgress);

        const juce::ScopedLock sl (progressLock);
        uploadProgress = passProgress;
    }

    if (threadShouldExit())
    {
        setOutcome (UploadOutcome::Kind::stoppedByUser, messagesHandedOver);
        return;
    }

    setOutcome (UploadOutcome::Kind::completed, messagesHandedOver);
    setProgressText (completedText);
    readPtr = firmware->getCodePtr();

    if (! setTransportEnabled (true))
        return;

    if (autoupdate)
        requestQuit();
}

void BasicSysexProtocolClass::waitAfterMessage (juce::uint32 ms, Clock::time_point handedOver)
{
    // The millisecond tick alone could let a message leave up to a tick early, measured
    // with a fine clock; counting the same wait on a fine clock as well closes that gap.
    const auto deadline = handedOver + std::chrono::milliseconds (ms);

    while (! threadShouldExit())
    {
        const auto left = deadline - Clock::now();

        if (left <= Clock::duration::zero() && NBTimeElapsed (sendTime) >= ms)
            return;

        if (left > 2 * finalStep)
            wait ((int) (std::chrono::duration_cast<std::chrono::milliseconds> (left) - finalStep).count());
        else
            std::this_thread::sleep_for (std::clamp<Clock::duration> (left, shortestStep, finalStep));
    }
}
