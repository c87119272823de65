#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <vector>

/**
    The few winmm calls the Windows output makes, behind a seam so that tests can play any
    driver; results are winmm's MMRESULT values, 0 meaning no error. Free of winmm's types so
    that it builds everywhere; on Windows the values are checked against winmm's at compile time.
*/
class WinMidiCalls
{
public:
    using Result = juce::uint32;
    using Handle = void*;

    static constexpr Result noError = 0; // MMSYSERR_NOERROR
    static constexpr Result error = 1; // MMSYSERR_ERROR: what the MIDI service answers when it did not take a message in time
    static constexpr Result badDeviceId = 2; // MMSYSERR_BADDEVICEID: no device has that id (any more)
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

    /** How many output device ids winmm has now: 0 to n - 1 (midiOutGetNumDevs). */
    virtual unsigned numDevices() = 0;

    /** The device's name as winmm gives it (midiOutGetDevCaps); an error leaves a gap in the list. */
    virtual Result getName (unsigned deviceId, juce::String& name) = 0;

    /**
        The device interface path of the device behind the id (midiOutMessage with
        DRV_QUERYDEVICEINTERFACESIZE, then DRV_QUERYDEVICEINTERFACE); an error where the
        driver has none.
    */
    virtual Result getInterfacePath (unsigned deviceId, juce::String& path) = 0;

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
