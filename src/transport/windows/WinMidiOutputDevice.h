#pragma once

#include "WinMidiCalls.h"
#include "transport/MidiDeviceLayer.h"

#include <memory>

/**
    A winmm output of our own, for Windows, that checks every winmm result and gives a long
    message's buffer a time that grows with its length (docs/ARCHITECTURE.md, "Each system's
    output"). Opened by WinMidiPortList's identifier, looked up at the moment of opening.
    Protocol thread sends; opening and closing on the message thread.
*/
class WinMidiOutputDevice final : public MidiDeviceLayer::OutputDevice
{
public:
    /**
        Null when winmm lists no output with that identifier now or does not open it. Never
        another device in its place: not winmm's mapper, not whatever has its old id.
    */
    static std::unique_ptr<WinMidiOutputDevice> open (const juce::String& identifier, std::shared_ptr<WinMidiCalls> calls);

    /** The same through winmm's own calls; null where there is no winmm. */
    static std::unique_ptr<WinMidiOutputDevice> open (const juce::String& identifier);

    ~WinMidiOutputDevice() override;

    /**
        A SysEx (or anything longer than three bytes) through a prepared buffer, waited for
        until the driver has taken it; anything else as a short message. False when winmm
        refuses it, the buffer is not back in time, or an earlier long message failed.
    */
    bool sendMessageNow (const juce::MidiMessage& message) override;

    /** A long message returns only once the driver has given its buffer back. */
    bool sendWaitsUntilTaken() const override { return true; }

    /**
        How long the driver may keep a long message's buffer: a second to start, and 1 ms a
        byte, three times what a byte takes on a 31,250-baud MIDI cable.
    */
    static int bufferTimeoutMs (size_t length) noexcept { return 1000 + (int) length; }

    /** A busy port is tried this often, 1 ms apart, for a short message (as the toolkit does). */
    static constexpr int notReadyTries = 50;

    /** A port that another program has is tried this often, 100 ms apart, when opening. */
    static constexpr int allocatedTries = 4;

    /** A buffer the driver says it still holds is asked for again this often, 2 ms apart. */
    static constexpr int unprepareTries = 50;

    /** How many buffers, in this process, a driver never gave back: allocated until the process ends. */
    static size_t numBuffersKeptForDrivers();

private:
    WinMidiOutputDevice (std::shared_ptr<WinMidiCalls> callsToUse, WinMidiCalls::Handle handleToUse);

    bool sendLong (const juce::MidiMessage& message);
    bool sendShort (const juce::MidiMessage& message);

    /** Takes the buffer back from winmm, asking up to `tries` times; one it keeps is kept until the process ends. */
    bool release (std::unique_ptr<WinMidiCalls::LongMessage> message, int tries);

    std::shared_ptr<WinMidiCalls> calls;
    WinMidiCalls::Handle handle;

    // Protocol thread while the port is open.
    bool failed = false; // a long message failed: what the pedal holds is unknown, nothing more goes out

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WinMidiOutputDevice)
};
