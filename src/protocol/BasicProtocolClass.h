#pragma once

#include "ProtocolBaseClass.h"

#include <atomic>

/**
    An upload that cuts the image into 64-byte chunks, hands each to Tx and waits 16 ms; its
    thread sleeps between passes until Upload re-arms it. It shows no status text and leaves
    the transport's enablement alone.
    Constructor, destructor and Upload on the message thread; run() on the protocol thread.
*/
class BasicProtocolClass final : public ProtocolBaseClass
{
public:
    BasicProtocolClass (InterfaceBaseClass* transport, FirmwareBaseClass* firmware);
    ~BasicProtocolClass() override;

    void run() override;

    /**
        Starts the thread with a pass, or re-arms a thread that is between passes; a call
        during a pass changes nothing. The reset is announced asynchronously in the name
        of the pass's progress, not of the protocol, and the shown progress is left as it is.
    */
    void Upload() override;

    static constexpr juce::uint32 chunkBytes = 64;
    static constexpr int chunkWaitMs = 16;

    /** The length of the next chunk when this many bytes of the pass are left. */
    static constexpr juce::uint32 chunkLength (juce::uint32 bytesLeft) noexcept
    {
        return bytesLeft > chunkBytes - 1 ? chunkBytes : bytesLeft;
    }

private:
    /** Waits ms on the thread's event, to the full time unless the thread is asked to exit. */
    void pause (int ms);

    /** Fraction of the image sent in the current pass; 1.0 between passes. Written by both threads. */
    std::atomic<double> uploadProgress { 1.0 };
    juce::uint32 bytesLeft = 0;            // upload thread only
    const juce::uint8* readPtr = nullptr; // upload thread only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasicProtocolClass)
};
