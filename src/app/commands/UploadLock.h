#pragma once

#include <juce_events/juce_events.h>

#include <memory>

class InterfaceBaseClass;

/**
    One upload per port, across every Firmflow on the machine: the window and the command
    line take this lock, named after the port's device identifier, before they send the
    first message, and hold it until the stream has ended. A second upload to the same port
    finds it taken and sends nothing; uploads to different ports go side by side.

    The toolkit's inter-process lock (a locked file in /var/tmp on Linux): the system lets go
    of it when the process ends, however it ends. Within one process it does not exclude,
    which the program never needs: one process streams one upload at a time.

    The environment variable FIRMFLOW_LOCK_NAMESPACE, when set, goes into the name, so that
    test runs that share a machine never meet each other's uploads.

    Message thread.
*/
class UploadLock final
{
public:
    /** Tries to take the port's lock, without waiting. */
    explicit UploadLock (const juce::String& portIdentifier);
    ~UploadLock();

    /** Whether this upload holds the port: false when another upload has it. */
    bool isHeld() const noexcept { return held; }

    /** The lock's name for a port: safe for a file name, whatever the identifier holds. */
    static juce::String nameFor (const juce::String& portIdentifier);

    /**
        The lock of the MIDI port that the transport has open, taken or found busy, with the
        port's name as shown; null when the transport has no MIDI port open (nothing to lock).
    */
    static std::unique_ptr<UploadLock> forOpenPort (InterfaceBaseClass& transport, juce::String& portName);

    /** What a refused upload says, for the port as the user knows it. */
    static juce::String describeBusy (const juce::String& portName);

    static constexpr const char* namespaceVariable = "FIRMFLOW_LOCK_NAMESPACE";

private:
    juce::InterProcessLock lock;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UploadLock)
};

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

    /** Lets go of the lock now. Before taking the same port's lock again: within one process, closing one of two locks of a file ends both. */
    void release();

    bool isKeeping() const noexcept { return lock != nullptr; }

    static constexpr int keepCheckMs = 100;

private:
    void timerCallback() override;

    std::unique_ptr<UploadLock> lock;
    const juce::Thread* thread = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UploadLockKeeper)
};
