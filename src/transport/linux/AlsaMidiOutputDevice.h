#pragma once

#include "transport/MidiDeviceLayer.h"

#include <memory>

/**
    An ALSA sequencer output of our own that addresses each event to the destination port
    itself, so that a vanished port is an error (the toolkit's drops ALSA's result). Opened
    by "client-port"; the connection is closed on a thread of its own (MidiDeviceCloser).
    Protocol thread sends; opening and closing on the message thread.
*/
class AlsaMidiOutputDevice final : public MidiDeviceLayer::OutputDevice
{
public:
    /** Null when the identifier is not "client-port", there is no sequencer, or the port cannot be connected. */
    static std::unique_ptr<AlsaMidiOutputDevice> open (const juce::String& identifier);

    ~AlsaMidiOutputDevice() override;

    /** Whole message as one event; false when ALSA refuses it (the port is gone, or stays full). */
    bool sendMessageNow (const juce::MidiMessage& message) override;

    /** A full destination is waited for this long before the message counts as refused. */
    static constexpr int fullWaitMs = 200;

private:
    struct Handle;
    explicit AlsaMidiOutputDevice (std::unique_ptr<Handle> handleToUse);

    std::unique_ptr<Handle> handle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlsaMidiOutputDevice)
};
