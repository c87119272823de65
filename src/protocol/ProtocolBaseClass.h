#pragma once

#include "ProgressClass.h"
#include "firmware/FirmwareBaseClass.h"
#include "transport/InterfaceBaseClass.h"

/**
    Build-time setting: when on, a protocol asks the application to quit once it is done
    (the SysEx upload after a completed upload, the chunk upload when its thread ends).
    Off; nothing changes it at run time.
*/
extern bool autoupdate;

/**
    The common base of the upload protocols: a thread named "Protocol Thread" that hands an
    image to a transport, and the progress it reports through. The owner must destroy the
    protocol (so stopping its thread) before the transport and the firmware record.
    Constructor, destructor and Upload on the message thread; run() on the protocol thread.
*/
class ProtocolBaseClass : public juce::Thread,
                          public ProgressClass
{
public:
    /** The progress of a finished upload. */
    static constexpr double Done = 1.0;

    ProtocolBaseClass (InterfaceBaseClass* transport, FirmwareBaseClass* firmware);
    ~ProtocolBaseClass() override;

    /**
        Starts the thread with the progress reset to 0.0, or, while it runs, resets a
        finished progress to 0.0; a call while an upload is under way changes nothing.
    */
    virtual void Upload();

protected:
    /**
        Enables or disables the transport under the message-manager lock. Run on the
        protocol's thread; gives up the wait for the lock when the thread is asked to
        exit or the application to quit, and returns false with nothing changed.
    */
    bool setTransportEnabled (bool shouldBeEnabled);

    /** Posts the quit request to the message thread, where the application object lives. Any thread. */
    static void requestQuit();

    InterfaceBaseClass* transport;
    FirmwareBaseClass* firmware;

private:
    /** Lets an exit request alone (without stopThread's notify) end a wait() at once. */
    struct ExitWaker final : public juce::Thread::Listener
    {
        explicit ExitWaker (juce::Thread& t) : thread (t) {}
        void exitSignalSent() override { thread.notify(); }
        juce::Thread& thread;
    };

    ExitWaker exitWaker { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProtocolBaseClass)
};
