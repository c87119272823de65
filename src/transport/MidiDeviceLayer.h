#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

/**
    The MIDI devices the transport can reach: lists of outputs and inputs, opening one by the
    identifier from the list, sending one message at once, an input callback. Every side
    effect on a device goes through it, so that tests can put a fake list behind it.
    Lists and opening on the message thread.
*/
class MidiDeviceLayer
{
public:
    /** An open output device; deleting it closes it. */
    class OutputDevice
    {
    public:
        virtual ~OutputDevice() = default;

        /**
            Hands the message to the system whole and returns without waiting for it to leave.
            False when the system refused it or the device is gone. Protocol thread.
        */
        virtual bool sendMessageNow (const juce::MidiMessage& message) = 0;

        /** True where sendMessageNow returns only once the system has taken the whole message. Protocol thread. */
        virtual bool sendWaitsUntilTaken() const { return false; }

        /**
            After sendMessageNow returned false: true when the device is still there but took no
            byte for too long (it stopped reading), false when it is gone or refused. Protocol thread.
        */
        virtual bool hasStoppedTakingData() const { return false; }

        /** What taking the port for an upload came to. */
        struct Claim
        {
            bool alone = true; // false: the port is shared with other programs, which can put their MIDI between ours
            juce::StringArray otherPrograms; // the programs connected to the port when it is shared
        };

        /**
            Before an upload: takes the port for the upload alone where the system allows it.
            Sending claims it too, without asking. Message thread.
        */
        virtual Claim claimForUpload() { return {}; }

        /** After an upload: gives back what the claim took, without waiting for the device. Message thread. */
        virtual void releaseAfterUpload() {}
    };

    /** An open input device; deleting it stops delivery first, then closes it. */
    class InputDevice
    {
    public:
        virtual ~InputDevice() = default;

        /** Start and stop delivering complete messages to the callback given when the device was opened. */
        virtual void start() = 0;
        virtual void stop() = 0;
    };

    virtual ~MidiDeviceLayer() = default;

    /** The devices in a stable order, each with a display name and an identifier that opens it. */
    virtual juce::Array<juce::MidiDeviceInfo> getOutputDevices() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> getInputDevices() = 0;

    /**
        The physical socket of the listed output with that identifier, which tells apart
        devices of one name by where they are plugged in ("1-1.2": a USB hub's port chain);
        empty where none is known (a virtual port, a device that gives no path).
    */
    virtual juce::String getOutputSocket (const juce::String& identifier)
    {
        juce::ignoreUnused (identifier);
        return {};
    }

    /** Null when no listed device has that identifier or it cannot be opened. */
    virtual std::unique_ptr<OutputDevice> openOutputDevice (const juce::String& identifier) = 0;

    /**
        Null when no listed device has that identifier or it cannot be opened. Messages
        go to the callback, on a thread of the layer's own, once start() was called.
    */
    virtual std::unique_ptr<InputDevice> openInputDevice (const juce::String& identifier, juce::MidiInputCallback* callback) = 0;
};
