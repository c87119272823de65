#pragma once

#include "MidiDeviceLayer.h"

#include <memory>
#include <vector>

/**
    The few winmm calls the Windows output makes, behind a seam so that tests can play a
    driver that refuses a message, reports an error or never hands a buffer back. Results
    are winmm's MMRESULT values, 0 meaning no error.

    Written without winmm's own types, so that the output's logic builds and is tested on
    every platform; on Windows the values are checked against winmm's at compile time.
*/
class WinMidiCalls
{
public:
    using Result = juce::uint32;
    using Handle = void*;

    static constexpr Result noError = 0; // MMSYSERR_NOERROR
    static constexpr Result allocated = 4; // MMSYSERR_ALLOCATED: another program has the port
    static constexpr Result stillPlaying = 65; // MIDIERR_STILLPLAYING: the driver still holds the buffer
    static constexpr Result notReady = 67; // MIDIERR_NOTREADY: the port is busy with a message

    /** A long message as handed to the driver: neither its bytes nor its header may move until the driver gave it back. */
    struct LongMessage
    {
        std::vector<char> bytes;

        /** Room for winmm's MIDIHDR (120 bytes on 64-bit Windows), which the system's calls keep here. */
        alignas (8) unsigned char header[256] {};
    };

    virtual ~WinMidiCalls() = default;

    /** The outputs as the toolkit lists them; a device's position is its winmm device id. */
    virtual juce::Array<juce::MidiDeviceInfo> listOutputs() = 0;

    virtual Result open (unsigned deviceId, Handle& handle) = 0; // midiOutOpen
    virtual Result close (Handle handle) = 0; // midiOutClose
    virtual Result reset (Handle handle) = 0; // midiOutReset: the driver gives back every buffer it holds
    virtual Result sendShort (Handle handle, juce::uint32 packed) = 0; // midiOutShortMsg
    virtual Result prepare (Handle handle, LongMessage& message) = 0; // midiOutPrepareHeader
    virtual Result sendLong (Handle handle, LongMessage& message) = 0; // midiOutLongMsg
    virtual bool isDone (const LongMessage& message) = 0; // MHDR_DONE in the header's flags
    virtual Result unprepare (Handle handle, LongMessage& message) = 0; // midiOutUnprepareHeader

    /** winmm's own calls; null where there is no winmm. */
    static std::shared_ptr<WinMidiCalls> system();
};

/**
    A winmm output of our own, for Windows: the toolkit's sends the same messages but ignores
    what winmm answers, so a refused message counts as sent, and it waits for the driver to
    give a long message's buffer back with no limit, so a stuck driver hangs the upload. This
    one checks every result, and gives a buffer a time that grows with the message's length:
    a driver that keeps it longer has failed the message (and the device takes no more).

    Opened by the toolkit's identifier for a port. Protocol thread sends; opening and closing
    on the message thread.
*/
class WinMidiOutputDevice final : public MidiDeviceLayer::OutputDevice
{
public:
    /** Null when no listed output has that identifier or winmm does not open it. */
    static std::unique_ptr<WinMidiOutputDevice> open (const juce::String& identifier, std::shared_ptr<WinMidiCalls> calls);

    /** The same through winmm's own calls; null where there is no winmm. */
    static std::unique_ptr<WinMidiOutputDevice> open (const juce::String& identifier);

    ~WinMidiOutputDevice() override;

    /**
        A SysEx (or anything longer than three bytes) through a prepared buffer, waited for
        until the driver has taken it; anything else as a short message. False when winmm
        refuses it, the buffer is not back in time, or an earlier buffer never came back.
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

private:
    WinMidiOutputDevice (std::shared_ptr<WinMidiCalls> callsToUse, WinMidiCalls::Handle handleToUse);

    bool sendLong (const juce::MidiMessage& message);
    bool sendShort (const juce::MidiMessage& message);

    /** Takes the buffer back from winmm; a buffer it keeps is kept alive until the device closes. */
    bool release (std::unique_ptr<WinMidiCalls::LongMessage> message);

    std::shared_ptr<WinMidiCalls> calls;
    WinMidiCalls::Handle handle;

    // Protocol thread only. Buffers the driver never gave back: its memory must outlive the port.
    std::vector<std::unique_ptr<WinMidiCalls::LongMessage>> abandoned;
    bool failed = false; // a buffer was lost: the port's state is unknown, nothing more goes out

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WinMidiOutputDevice)
};
