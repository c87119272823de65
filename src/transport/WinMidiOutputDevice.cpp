#include "WinMidiOutputDevice.h"

#if JUCE_WINDOWS
    #include <windows.h>

    #include <mmsystem.h>

    #include <new>

static_assert (WinMidiCalls::noError == MMSYSERR_NOERROR);
static_assert (WinMidiCalls::allocated == MMSYSERR_ALLOCATED);
static_assert (WinMidiCalls::stillPlaying == MIDIERR_STILLPLAYING);
static_assert (WinMidiCalls::notReady == MIDIERR_NOTREADY);
static_assert (sizeof (MIDIHDR) <= sizeof (WinMidiCalls::LongMessage::header));
static_assert (alignof (MIDIHDR) <= 8);

namespace
{
class SystemWinMidiCalls final : public WinMidiCalls
{
public:
    // The toolkit's list runs over winmm's device ids in order (mingw builds have no WinRT MIDI).
    juce::Array<juce::MidiDeviceInfo> listOutputs() override { return juce::MidiOutput::getAvailableDevices(); }

    Result open (unsigned deviceId, Handle& handle) override
    {
        HMIDIOUT device = nullptr;
        const auto result = midiOutOpen (&device, deviceId, 0, 0, CALLBACK_NULL);
        handle = device;
        return result;
    }

    Result close (Handle handle) override { return midiOutClose (static_cast<HMIDIOUT> (handle)); }
    Result reset (Handle handle) override { return midiOutReset (static_cast<HMIDIOUT> (handle)); }
    Result sendShort (Handle handle, juce::uint32 packed) override { return midiOutShortMsg (static_cast<HMIDIOUT> (handle), packed); }

    Result prepare (Handle handle, LongMessage& message) override
    {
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
        return (*static_cast<const volatile DWORD*> (flags) & MHDR_DONE) != 0;
    }

    Result unprepare (Handle handle, LongMessage& message) override
    {
        return midiOutUnprepareHeader (static_cast<HMIDIOUT> (handle), headerOf (message), sizeof (MIDIHDR));
    }

private:
    static MIDIHDR* headerOf (LongMessage& message) { return std::launder (reinterpret_cast<MIDIHDR*> (message.header)); }
};
} // namespace

std::shared_ptr<WinMidiCalls> WinMidiCalls::system()
{
    return std::make_shared<SystemWinMidiCalls>();
}

std::unique_ptr<WinMidiOutputDevice> WinMidiOutputDevice::open (const juce::String& identifier)
{
    return open (identifier, WinMidiCalls::system());
}

#else

std::shared_ptr<WinMidiCalls> WinMidiCalls::system()
{
    return nullptr;
}

std::unique_ptr<WinMidiOutputDevice> WinMidiOutputDevice::open (const juce::String&)
{
    return nullptr;
}

#endif

std::unique_ptr<WinMidiOutputDevice> WinMidiOutputDevice::open (const juce::String& identifier, std::shared_ptr<WinMidiCalls> calls)
{
    const auto outputs = calls->listOutputs();
    int deviceId = -1;

    for (int i = 0; i < outputs.size(); ++i)
        if (outputs.getReference (i).identifier == identifier)
            deviceId = i;

    // Never winmm's mapper or a default device in its place: the user chose this port.
    if (deviceId < 0)
        return nullptr;

    for (int attempt = 0; attempt < allocatedTries; ++attempt)
    {
        WinMidiCalls::Handle handle = nullptr;
        const auto result = calls->open ((unsigned) deviceId, handle);

        if (result == WinMidiCalls::noError)
            return std::unique_ptr<WinMidiOutputDevice> (new WinMidiOutputDevice (std::move (calls), handle));

        // Another program closing the port a moment ago is worth a short wait; nothing else is.
        if (result != WinMidiCalls::allocated || attempt + 1 == allocatedTries)
            break;

        juce::Thread::sleep (100);
    }

    return nullptr;
}

WinMidiOutputDevice::WinMidiOutputDevice (std::shared_ptr<WinMidiCalls> callsToUse, WinMidiCalls::Handle handleToUse)
    : calls (std::move (callsToUse)), handle (handleToUse)
{
}

WinMidiOutputDevice::~WinMidiOutputDevice()
{
    // Only after a stuck buffer: the reset makes the driver hand back what it still holds, so
    // that the abandoned buffers are freed after winmm has let go of them. A reset also sends
    // "all sound off" on every channel, which a pedal at the end of a good update must not get.
    if (! abandoned.empty())
    {
        calls->reset (handle);

        for (const auto& message : abandoned)
            calls->unprepare (handle, *message);
    }

    if (calls->close (handle) == WinMidiCalls::stillPlaying)
    {
        calls->reset (handle);
        calls->close (handle);
    }
}

bool WinMidiOutputDevice::sendMessageNow (const juce::MidiMessage& message)
{
    if (failed || message.getRawDataSize() <= 0)
        return false;

    return message.getRawDataSize() > 3 || message.isSysEx() ? sendLong (message) : sendShort (message);
}

bool WinMidiOutputDevice::sendLong (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    auto buffer = std::make_unique<WinMidiCalls::LongMessage>();
    buffer->bytes.assign (data, data + message.getRawDataSize());

    if (calls->prepare (handle, *buffer) != WinMidiCalls::noError)
        return false;

    if (calls->sendLong (handle, *buffer) != WinMidiCalls::noError)
    {
        release (std::move (buffer));
        return false;
    }

    const auto timeoutMs = bufferTimeoutMs (buffer->bytes.size());
    const auto start = juce::Time::getMillisecondCounter();

    while (! calls->isDone (*buffer))
    {
        if ((int) (juce::Time::getMillisecondCounter() - start) >= timeoutMs)
        {
            // A driver that keeps the buffer this long has not sent the message; what the
            // pedal got of it is unknown, so the port takes nothing more.
            failed = true;
            calls->reset (handle);
            release (std::move (buffer));
            return false;
        }

        juce::Thread::sleep (1);
    }

    return release (std::move (buffer));
}

bool WinMidiOutputDevice::sendShort (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    juce::uint32 packed = 0;

    for (int i = message.getRawDataSize(); --i >= 0;)
        packed = (packed << 8) | data[i];

    for (int attempt = 0; attempt < notReadyTries; ++attempt)
    {
        const auto result = calls->sendShort (handle, packed);

        if (result == WinMidiCalls::noError)
            return true;

        if (result != WinMidiCalls::notReady)
            return false;

        juce::Thread::sleep (1);
    }

    return false;
}

bool WinMidiOutputDevice::release (std::unique_ptr<WinMidiCalls::LongMessage> message)
{
    for (int attempt = 0; attempt < unprepareTries; ++attempt)
    {
        const auto result = calls->unprepare (handle, *message);

        if (result == WinMidiCalls::noError)
            return true;

        if (result != WinMidiCalls::stillPlaying)
            break;

        juce::Thread::sleep (2);
    }

    // winmm may still write to the header or read the bytes: they stay until the port closes.
    failed = true;
    abandoned.push_back (std::move (message));
    return false;
}
