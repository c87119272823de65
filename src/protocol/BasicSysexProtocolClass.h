#pragma once

#include "NBTime.h"
#include "ProtocolBaseClass.h"
#include "UploadOutcome.h"

#include <atomic>
#include <chrono>

/**
    The upload the updater uses: checks the image, then streams it one whole System Exclusive
    message per Tx and waits length / 3 + 10 ms after each, with the transport disabled; a
    failed hand-over ends the pass (docs/ARCHITECTURE.md, "The protocol thread").
    Constructor, destructor and Upload on the message thread; run() on the protocol thread.
*/
class BasicSysexProtocolClass final : public ProtocolBaseClass,
                                      public NBTime
{
public:
    BasicSysexProtocolClass (InterfaceBaseClass* transport, FirmwareBaseClass* firmware);
    ~BasicSysexProtocolClass() override;

    void run() override;

    /** Starts a pass when the thread is idle, re-arms a finished one; otherwise changes nothing. */
    void Upload() override;

    /**
        Waits (at most timeoutMs) until the started pass's thread has taken its priority; true
        when that is a real-time one. Any thread.
    */
    bool pacingThreadIsRealtime (int timeoutMs = 1000);

    /**
        How the latest pass ended, or that it runs, and how many messages it handed over: set
        before the status text that tells the user, so a listener of that text finds it. Any thread.
    */
    UploadOutcome getOutcome() const;

    /** The wait after a message of this length, in milliseconds. */
    static constexpr juce::uint32 pacingMs (juce::uint32 length) noexcept { return length / 3 + 10; }

    static constexpr const char* uploadingText = "Uploading firmware";
    static constexpr const char* completedText = "Update completed";
    static constexpr const char* damagedText = "Firmware image is damaged";

    /** How every status of a pass that stopped because the pedal was lost begins. */
    static constexpr const char* failedTextStart = "Update failed: ";

    /** The status when the device went away (or refused a message) after that many were handed over. */
    static juce::String disconnectedText (int messagesHandedOver, int numMessages);

    /** What a pass that failed because the device took no more data says, after failedTextStart. */
    static constexpr const char* stalledWords = "the pedal stopped taking data";

    /** The status when the device, still there, took no byte of the next message for too long. */
    static juce::String stalledText (int messagesHandedOver, int numMessages);

private:
    using Clock = std::chrono::steady_clock;

    /**
        Returns once both the tick and the fine clock taken at the hand-over say that ms have
        passed, or at once when the thread is asked to exit.
    */
    void waitAfterMessage (juce::uint32 ms, Clock::time_point handedOver);

    void setOutcome (UploadOutcome::Kind kind, int messagesHandedOver);

    double uploadProgress = 0.0;       // guarded by progressLock
    const juce::uint8* readPtr = nullptr; // upload thread only
    juce::uint32 sendTime = 0;         // upload thread only; the tick the latest wait counts from
    juce::CriticalSection progressLock;
    juce::int64 messageThreadId = 0; // set by Upload before the thread starts
    std::atomic<bool> pacingRealtime { false };
    juce::WaitableEvent priorityKnown { true }; // signalled once the thread has taken its priority
    mutable juce::CriticalSection outcomeLock; // held only while the outcome is copied
    UploadOutcome outcome; // guarded by outcomeLock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasicSysexProtocolClass)
};
