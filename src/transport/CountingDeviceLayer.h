#pragma once

#include "ForwardingDeviceLayer.h"

#include <atomic>

/**
    Another layer's devices, unchanged, counting the messages handed to the output devices
    opened through it: the command line's progress shows how many messages have gone out.

    The devices count on the thread that sends (the protocol thread); the count is read on
    any thread.
*/
class CountingDeviceLayer final : public ForwardingDeviceLayer
{
public:
    explicit CountingDeviceLayer (std::unique_ptr<MidiDeviceLayer> devicesToCount);

    /** Messages sent through every output device opened so far. */
    int getMessagesSent() const noexcept { return messagesSent.load(); }

    std::unique_ptr<OutputDevice> openOutputDevice (const juce::String& identifier) override;

private:
    std::atomic<int> messagesSent { 0 }; // outlives the devices, which the transport closes first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CountingDeviceLayer)
};
