/*
 * Forwards the seam's calls to winmm on Windows; elsewhere there is only a factory that answers
 * null. Ids and handles pass through as winmm's own, and results come back unchanged. A long
 * message must go through prepare, sendLong, isDone until it answers true, then unprepare: all
 * four work on the one MIDIHDR that prepare builds inside the message itself.
 */
#include "WinMidiCalls.h"

#if JUCE_WINDOWS
    #include <windows.h>

    #include <mmsystem.h>

    #include <new>

    #ifndef DRV_QUERYDEVICEINTERFACE
        #define DRV_QUERYDEVICEINTERFACE (DRV_RESERVED + 12)
        #define DRV_QUERYDEVICEINTERFACESIZE (DRV_RESERVED + 13)
    #endif

static_assert (WinMidiCalls::noError == MMSYSERR_NOERROR);
static_assert (WinMidiCalls::error == MMSYSERR_ERROR);
static_assert (WinMidiCalls::badDeviceId == MMSYSERR_BADDEVICEID);
static_assert (WinMidiCalls::allocated == MMSYSERR_ALLOCATED);
static_assert (WinMidiCalls::stillPlaying == MIDIERR_STILLPLAYING);
static_assert (WinMidiCalls::notReady == MIDIERR_NOTREADY);
// prepare builds the MIDIHDR in place, so a larger one would run past the array; 8 is the
// alignment the array is declared with.
static_assert (sizeof (MIDIHDR) <= sizeof (WinMidiCalls::LongMessage::header));
static_assert (alignof (MIDIHDR) <= 8);

namespace
{
class SystemWinMidiCalls final : public WinMidiCalls
{
public:
    unsigned numDevices() override { return midiOutGetNumDevs(); }

    Result getName (unsigned deviceId, juce::String& name) override
    {
        MIDIOUTCAPSW caps {};
        const auto result = midiOutGetDevCapsW (deviceId, &caps, sizeof (caps));

        // On an error the caller's string keeps what it held.
        if (result == MMSYSERR_NOERROR)
            name = juce::String (caps.szPname);

        return result;
    }

    Result getInterfacePath (unsigned deviceId, juce::String& path) override
    {
        // The size in bytes, with the closing null; a path longer than any the system makes is not one.
        ULONG size = 0;
        // midiOutMessage also takes a device id cast to a handle, so no port has to be open for
        // the query.
        const auto asDevice = reinterpret_cast<HMIDIOUT> ((UINT_PTR) deviceId);
        auto result = midiOutMessage (asDevice, DRV_QUERYDEVICEINTERFACESIZE, (DWORD_PTR) &size, 0);

        if (result != MMSYSERR_NOERROR)
            return result;

        if (size < sizeof (WCHAR) || size > maxPathBytes)
            return MMSYSERR_ERROR;

        // The extra zeroed element ends the string even if the driver writes no null, and covers
        // an odd size: 7 bytes give 3 + 1 characters, 8 bytes of room.
        std::vector<WCHAR> characters (size / sizeof (WCHAR) + 1, 0);
        result = midiOutMessage (asDevice, DRV_QUERYDEVICEINTERFACE, (DWORD_PTR) characters.data(), size);

        if (result == MMSYSERR_NOERROR)
            path = juce::String (characters.data());

        return result;
    }

    Result open (unsigned deviceId, Handle& handle) override
    {
        HMIDIOUT device = nullptr;
        // No callback is registered, so a finished buffer is noticed only by polling isDone.
        const auto result = midiOutOpen (&device, deviceId, 0, 0, CALLBACK_NULL);
        handle = device;
        return result;
    }

    Result close (Handle handle) override { return midiOutClose (static_cast<HMIDIOUT> (handle)); }
    Result reset (Handle handle) override { return midiOutReset (static_cast<HMIDIOUT> (handle)); }
    // The status byte sits lowest: 90 3C 64 is packed as 0x643C90.
    Result sendShort (Handle handle, juce::uint32 packed) override { return midiOutShortMsg (static_cast<HMIDIOUT> (handle), packed); }

    Result prepare (Handle handle, LongMessage& message) override
    {
        // Zeroes dwFlags, as winmm requires before preparing. lpData points into the vector, which
        // must not be resized until unprepare succeeds.
        auto* header = new (message.header) MIDIHDR {};
        header->lpData = message.bytes.data();
        header->dwBufferLength = header->dwBytesRecorded = (DWORD) message.bytes.size();
        return midiOutPrepareHeader (static_cast<HMIDIOUT> (handle), header, sizeof (MIDIHDR));
    }

    Result sendLong (Handle handle, LongMessage& message) override
    {
        return midiOutLongMsg (static_cast<HMIDIOUT> (handle), headerOf (message), sizeof (MIDIHDR));
    }

    // The driver sets the flag from its own thread.
    bool isDone (const LongMessage& message) override
    {
        const auto* flags = &headerOf (const_cast<LongMessage&> (message))->dwFlags;
        // The volatile read makes each poll load the flags afresh.
        return (*static_cast<const volatile DWORD*> (flags) & MHDR_DONE) != 0;
    }

    Result unprepare (Handle handle, LongMessage& message) override
    {
        return midiOutUnprepareHeader (static_cast<HMIDIOUT> (handle), headerOf (message), sizeof (MIDIHDR));
    }

private:
    static constexpr ULONG maxPathBytes = 4096;

    // Valid only after prepare has created the header there.
    static MIDIHDR* headerOf (LongMessage& message) { return std::launder (reinterpret_cast<MIDIHDR*> (message.header)); }
};
} // namespace

std::shared_ptr<WinMidiCalls> WinMidiCalls::system()
{
    return std::make_shared<SystemWinMidiCalls>();
}

#else

std::shared_ptr<WinMidiCalls> WinMidiCalls::system()
{
    return nullptr;
}

#endif
