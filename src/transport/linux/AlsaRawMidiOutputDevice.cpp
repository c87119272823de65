#include "AlsaRawMidiOutputDevice.h"

#include "AlsaMidiOutputDevice.h"
#include "AlsaPortAddress.h"
#include "transport/MidiDeviceCloser.h"

#include <cerrno>

#if JUCE_LINUX

std::unique_ptr<AlsaRawMidiOutputDevice> AlsaRawMidiOutputDevice::open (const juce::String& identifier)
{
    return open (identifier, AlsaRawMidiCalls::system(), [identifier]() -> std::unique_ptr<MidiDeviceLayer::OutputDevice>
                 { return AlsaMidiOutputDevice::open (identifier); });
}

#else

std::unique_ptr<AlsaRawMidiOutputDevice> AlsaRawMidiOutputDevice::open (const juce::String&)
{
    return nullptr;
}

#endif

std::unique_ptr<AlsaRawMidiOutputDevice> AlsaRawMidiOutputDevice::open (const juce::String& identifier,
                                                                         std::shared_ptr<AlsaRawMidiCalls> calls,
                                                                         OpenSequencerPath openSequencerPath,
                                                                         int stallLimitMs)
{
    const auto address = AlsaPortAddress::parse (identifier);

    if (calls == nullptr || ! address.has_value())
        return nullptr;

    auto device = calls->deviceBehind (address->client, address->port);

    if (device.isEmpty())
        return nullptr;

    return std::unique_ptr<AlsaRawMidiOutputDevice> (new AlsaRawMidiOutputDevice (std::move (calls), std::move (openSequencerPath), device,
                                                                                  address->client, address->port, stallLimitMs));
}

AlsaRawMidiOutputDevice::AlsaRawMidiOutputDevice (std::shared_ptr<AlsaRawMidiCalls> callsToUse, OpenSequencerPath openSequencerPathToUse,
                                                  juce::String deviceNameToUse, int clientToUse, int portToUse, int stallLimitMsToUse)
    : calls (std::move (callsToUse))
    , openSequencerPath (std::move (openSequencerPathToUse))
    , deviceName (std::move (deviceNameToUse))
    , client (clientToUse)
    , port (portToUse)
    , stallLimitMs (stallLimitMsToUse)
{
}

AlsaRawMidiOutputDevice::~AlsaRawMidiOutputDevice()
{
    closeInBackground (stalled || cutShort);
}

MidiDeviceLayer::OutputDevice::Claim AlsaRawMidiOutputDevice::claimForUpload()
{
    if (path == Path::sequencer)
        return { false, calls->sendersTo (client, port) };

    if (path != Path::none)
        return {};

    stalled = false;
    cutShort = false;
    AlsaRawMidiCalls::Handle opened = nullptr;
    const auto result = calls->open (deviceName, opened);

    if (result == 0)
    {
        handle = opened;
        path = Path::raw;
        return {};
    }

    if (result != -EBUSY && result != -EAGAIN)
    {
        path = Path::failed;
        return {};
    }

    // Another program holds the raw device, through the sequencer (a connection to the port)
    // or directly: the upload can only go the sequencer's way, between that program's MIDI.
    Claim claim { false, calls->sendersTo (client, port) };
    sequencer = openSequencerPath != nullptr ? openSequencerPath() : nullptr;
    path = sequencer != nullptr ? Path::sequencer : Path::failed;
    return claim;
}

void AlsaRawMidiOutputDevice::releaseAfterUpload()
{
    closeInBackground (stalled || cutShort);
    path = Path::none;
    stalled = false;
    cutShort = false;
}

bool AlsaRawMidiOutputDevice::sendMessageNow (const juce::MidiMessage& message)
{
    if (path == Path::none)
        claimForUpload();

    if (path == Path::sequencer)
        return sequencer->sendMessageNow (message);

    if (path != Path::raw || message.getRawDataSize() <= 0)
        return false;

    if (writeAll (message.getRawData(), (size_t) message.getRawDataSize()))
        return true;

    // Whatever the device still holds of this upload is no longer wanted, and nothing more goes out.
    path = Path::failed;
    return false;
}

bool AlsaRawMidiOutputDevice::writeAll (const juce::uint8* bytes, size_t size)
{
    size_t written = 0;
    auto lastTaken = juce::Time::getMillisecondCounter();

    while (written < size)
    {
        const auto taken = calls->write (handle, bytes + written, size - written);

        if (taken > 0)
        {
            written += (size_t) taken;
            lastTaken = juce::Time::getMillisecondCounter();
            continue;
        }

        // Anything but a full buffer means the device is gone.
        if (taken < 0 && taken != -EAGAIN)
        {
            cutShort = true;
            return false;
        }

        const auto waited = (int) (juce::Time::getMillisecondCounter() - lastTaken);

        if (waited >= stallLimitMs)
        {
            stalled = true;
            return false;
        }

        // Asked to stop while the device is slow to take the message: the update is incomplete
        // either way, and a stalled device would otherwise hold the stop for the whole limit.
        if (juce::Thread::currentThreadShouldExit())
        {
            cutShort = true;
            return false;
        }

        if (calls->waitForRoom (handle, juce::jmin (waitSliceMs, stallLimitMs - waited)) < 0)
        {
            cutShort = true;
            return false;
        }
    }

    return true;
}

void AlsaRawMidiOutputDevice::closeInBackground (bool abandoned)
{
    if (handle != nullptr)
    {
        // The kernel drains the buffer on close, for up to 10 s when the device stopped reading.
        // After whole messages the rest is waited for here, for as long as a device may take no
        // byte; what is abandoned, or never leaves, is dropped so that the close returns at once.
        MidiDeviceCloser::closeInBackground ([calls = calls, closing = handle, abandoned, limitMs = stallLimitMs]
                                             {
                                                 auto emptied = ! abandoned && calls->pending (closing) <= 0;
                                                 const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;

                                                 while (! abandoned && ! emptied && (juce::int32) (juce::Time::getMillisecondCounter() - giveUp) < 0)
                                                 {
                                                     juce::Thread::sleep (2);
                                                     emptied = calls->pending (closing) <= 0;
                                                 }

                                                 if (! emptied)
                                                     calls->drop (closing);

                                                 calls->close (closing);
                                             });
        handle = nullptr;
    }

    // The sequencer's output closes on a thread of its own too.
    sequencer.reset();
}
