#pragma once

#include "UploadLockKeeper.h"
#include "protocol/UploadOutcome.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class BasicSysexProtocolClass;
class MidiInterfaceClass;

/**
    What happens around a pass, whichever front end shows it: the port's lock, the claim of
    the port, the question about other programs on it, the start, the lock kept until the
    thread has ended, and the outcome. One flow per transport and protocol; flows of other
    ports run side by side. Message thread.
*/
class UploadFlow final
{
public:
    /** How a front end presents the flow's steps; the flow calls it on the message thread. */
    class Face
    {
    public:
        virtual ~Face() = default;

        /** Another upload has the port; nothing will be sent. */
        virtual void portBusy (const juce::String& why) = 0;

        /**
            Other programs share the port. The face asks as it likes and calls answer, now or later
            while the flow exists, with true to update anyway; answer returns whether the pass started.
        */
        virtual void askToShare (const juce::String& sharing, std::function<bool (bool updateAnyway)> answer) = 0;

        /** Just before the protocol starts: the moment to say what goes out. */
        virtual void passStarting() {}

        /** Just after the protocol was told to start, and its reset broadcast. */
        virtual void passStarted() {}
    };

    /** The transport and the protocol on it outlive the flow; the face too. */
    UploadFlow (MidiInterfaceClass& transport, BasicSysexProtocolClass& protocol, Face& face);

    /**
        Takes the lock of the port with this identifier, before it is opened, for the next pass;
        false, with the face told, when another upload has it.
    */
    bool lockPort (const juce::String& identifier, const juce::String& name);

    /**
        Starts a pass to the open port: takes its lock (unless lockPort did), claims it, and asks
        the face when other programs share it. True when the pass started before this returned.
    */
    bool start();

    /** The protocol's outcome of the latest pass. Any thread. */
    UploadOutcome getOutcome() const;

    /** Whether the latest pass's lock is still kept: its thread has not been seen ending. */
    bool isKeepingLock() const noexcept { return keeper.isKeeping(); }

private:
    bool answerToShare (bool updateAnyway);
    void startPass();

    MidiInterfaceClass& transport;
    BasicSysexProtocolClass& protocol;
    Face& face;
    std::unique_ptr<UploadLock> nextLock; // taken for the next pass; kept while the face asks
    juce::String portName; // of the port locked for the next pass, as the user knows it
    int passesStarted = 0;
    UploadLockKeeper keeper; // the running pass's lock, until its thread has ended

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UploadFlow)
};
