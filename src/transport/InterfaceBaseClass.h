#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    What carries bytes to the pedal: a component in which the user chooses the device, and a
    byte channel for the image. Every change of the choice is broadcast naming the transport.
    Message thread; Tx and Rx on the protocol thread.
*/
class InterfaceBaseClass : public juce::Component,
                           public juce::ChangeBroadcaster
{
public:
    InterfaceBaseClass() = default;
    ~InterfaceBaseClass() override = default;

    /** Each transport lays out its own widgets. */
    void resized() override = 0;

    /** Copies up to capacity received bytes, oldest first; never blocks. */
    virtual juce::uint32 Rx (void* destination, unsigned long capacity) = 0;

    /**
        Sends the bytes as one message at once, without waiting for them to leave the port.
        Returns txHandedOver; txDeviceLost when the open device is gone or the system refused
        the message; txDeviceStalled when the device is there but took no byte for too long.
        After either failure the caller must stop: the device takes nothing more.
    */
    virtual juce::int32 Tx (void* bytes, unsigned long numBytes) = 0;

    static constexpr juce::int32 txHandedOver = 0;
    static constexpr juce::int32 txDeviceLost = 1;
    static constexpr juce::int32 txDeviceStalled = 2;

    /**
        True when Tx returns only once the device has taken the message, which for a long one can
        take as long as the message needs on the wire; false when it returns at once. The caller's
        pacing counts from the start of the first kind of hand-over, from the end of the second.
        Protocol thread.
    */
    virtual bool txWaitsUntilTaken() { return false; }

    /** True exactly when every direction the transport offers has an open device. */
    virtual bool IsConnected() = 0;

    /** The height the owner should give this transport (hides Component::getHeight on purpose). */
    virtual int getHeight() = 0;

    /** Choose a device by selector item id, as if the user had, with an immediate broadcast. */
    virtual void setOutputDevice (int itemId) = 0;
    virtual void setInputDevice (int itemId) = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InterfaceBaseClass)
};
