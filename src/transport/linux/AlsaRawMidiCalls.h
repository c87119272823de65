#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/**
    The few ALSA calls the raw MIDI output makes, behind a seam so that tests can play a
    device with room, a full buffer that drains, one that never drains, a port another
    program holds, and a device that goes away. Results are ALSA's: a count or 0 when it
    went well, a negative errno when not.
*/
class AlsaRawMidiCalls
{
public:
    using Handle = void*;

    virtual ~AlsaRawMidiCalls() = default;

    /**
        The raw MIDI device behind a sequencer port, "hw:C,D,S", where the port is a sound card's
        hardware port (its client has a card number); empty for any other port.
    */
    virtual juce::String deviceBehind (int client, int port) = 0;

    /** The names of the other programs connected to send to the port (the sequencer's subscribers). */
    virtual juce::StringArray sendersTo (int client, int port) = 0;

    virtual int open (const juce::String& device, Handle& handle) = 0; // snd_rawmidi_open, output, non-blocking; -EBUSY: another program has it
    virtual long write (Handle handle, const juce::uint8* bytes, size_t size) = 0; // snd_rawmidi_write: bytes taken (maybe fewer), -EAGAIN: no room
    virtual int waitForRoom (Handle handle, int timeoutMs) = 0; // poll for POLLOUT: > 0 room, 0 time-out, < 0 the device is gone
    virtual long pending (Handle handle) = 0; // bytes in the host's buffer not yet taken by the device (snd_rawmidi_status)
    virtual void drop (Handle handle) = 0; // snd_rawmidi_drop: forget what the buffer holds
    virtual void close (Handle handle) = 0; // snd_rawmidi_close: the kernel first drains the buffer, for up to 10 s

    /** ALSA's own calls; null where there is no ALSA. */
    static std::shared_ptr<AlsaRawMidiCalls> system();
};
