#pragma once

#include "AlsaRawMidiCalls.h"
#include "transport/MidiDeviceLayer.h"

#include <functional>
#include <memory>

/**
    A sound card's hardware MIDI port written through its raw MIDI device, as `amidi -s` does,
    opened for the upload alone (docs/ARCHITECTURE.md, "Each system's output"). Closing never
    waits: the device is closed on a thread of its own.
    Protocol thread sends; opening, claiming, giving back and closing on the message thread.
*/
class AlsaRawMidiOutputDevice final : public MidiDeviceLayer::OutputDevice
{
public:
    using OpenSequencerPath = std::function<std::unique_ptr<MidiDeviceLayer::OutputDevice>()>;

    /**
        Null when the identifier is not "client-port" or the port is not a sound card's hardware
        port; the sequencer path opens the port when another program holds it.
    */
    static std::unique_ptr<AlsaRawMidiOutputDevice> open (const juce::String& identifier,
                                                          std::shared_ptr<AlsaRawMidiCalls> calls,
                                                          OpenSequencerPath openSequencerPath,
                                                          int stallLimitMs = defaultStallLimitMs);

    /** The same through ALSA's own calls, with the sequencer output as the shared path; null where there is no ALSA. */
    static std::unique_ptr<AlsaRawMidiOutputDevice> open (const juce::String& identifier);

    ~AlsaRawMidiOutputDevice() override;

    /** Writes the whole message, waiting for room as long as the device takes bytes; claims the port first if needed. */
    bool sendMessageNow (const juce::MidiMessage& message) override;

    bool hasStoppedTakingData() const override { return stalled; }

    Claim claimForUpload() override;
    void releaseAfterUpload() override;

    /** The raw device written to, "hw:C,D,S". */
    const juce::String& getDeviceName() const noexcept { return deviceName; }

    /** A device that takes no byte for this long has stopped taking data. */
    static constexpr int defaultStallLimitMs = 5000;

    /** How often a write waiting for room looks whether its thread is asked to stop. */
    static constexpr int waitSliceMs = 50;

private:
    enum class Path
    {
        none, // chosen, nothing open
        raw,
        sequencer, // another program holds the raw device
        failed // the device could not be opened, or stopped taking data: nothing more goes out
    };

    AlsaRawMidiOutputDevice (std::shared_ptr<AlsaRawMidiCalls> callsToUse, OpenSequencerPath openSequencerPathToUse,
                             juce::String deviceNameToUse, int clientToUse, int portToUse, int stallLimitMsToUse);

    bool writeAll (const juce::uint8* bytes, size_t size);

    /** Hands whatever is open to a thread that closes it; drops the buffer first when abandoned. */
    void closeInBackground (bool abandoned);

    std::shared_ptr<AlsaRawMidiCalls> calls;
    OpenSequencerPath openSequencerPath;
    const juce::String deviceName;
    const int client, port;
    // A device that takes no byte for this long has stopped taking data: the message fails.
    const int stallLimitMs;

    // Replaced on the message thread only while no upload sends (the transport is not
    // replaced during one either), or by the first send of an unclaimed upload.
    Path path = Path::none;
    AlsaRawMidiCalls::Handle handle = nullptr;
    std::unique_ptr<MidiDeviceLayer::OutputDevice> sequencer;

    // Protocol thread: how the latest message failed.
    bool stalled = false;
    bool cutShort = false; // a message went out in part: what the buffer holds is no whole message

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlsaRawMidiOutputDevice)
};
