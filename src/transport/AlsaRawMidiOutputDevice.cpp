#include "AlsaRawMidiOutputDevice.h"

#include "AlsaMidiOutputDevice.h"
#include "AlsaPortAddress.h"
#include "MidiDeviceCloser.h"

#include <cerrno>

#if JUCE_LINUX

    #include <alsa/asoundlib.h>

    #include <poll.h>

    #include <vector>

namespace
{
/** The sequencer's ports of one card's raw MIDI device: 256 port numbers over 8 devices. */
constexpr int portsPerRawDevice = 32;

class SystemRawMidiCalls final : public RawMidiCalls
{
public:
    juce::String deviceBehind (int client, int port) override
    {
        const Sequencer sequencer;

        if (sequencer.handle == nullptr)
            return {};

        snd_seq_client_info_t* clientInfo = nullptr;
        snd_seq_port_info_t* portInfo = nullptr;
        snd_seq_client_info_alloca (&clientInfo);
        snd_seq_port_info_alloca (&portInfo);

        if (snd_seq_get_any_client_info (sequencer.handle, client, clientInfo) < 0
            || snd_seq_get_any_port_info (sequencer.handle, client, port, portInfo) < 0)
            return {};

        // A card's client with a hardware port is the kernel's bridge to the card's raw MIDI
        // device, whose ports it numbers by device and subdevice. Virtual raw MIDI ports have a
        // card too, but are software ports: their raw device is the cable's other end.
        const auto card = snd_seq_client_info_get_card (clientInfo);

        if (card < 0 || (snd_seq_port_info_get_type (portInfo) & SND_SEQ_PORT_TYPE_HARDWARE) == 0)
            return {};

        return "hw:" + juce::String (card) + "," + juce::String (port / portsPerRawDevice) + "," + juce::String (port % portsPerRawDevice);
    }

    juce::StringArray sendersTo (int client, int port) override
    {
        juce::StringArray names;
        const Sequencer sequencer;

        if (sequencer.handle == nullptr)
            return names;

        snd_seq_query_subscribe_t* query = nullptr;
        snd_seq_client_info_t* clientInfo = nullptr;
        snd_seq_query_subscribe_alloca (&query);
        snd_seq_client_info_alloca (&clientInfo);

        snd_seq_addr_t root {};
        root.client = (unsigned char) client;
        root.port = (unsigned char) port;
        snd_seq_query_subscribe_set_root (query, &root);
        snd_seq_query_subscribe_set_type (query, SND_SEQ_QUERY_SUBS_WRITE);
        snd_seq_query_subscribe_set_index (query, 0);

        while (snd_seq_query_port_subscribers (sequencer.handle, query) >= 0)
        {
            const auto* sender = snd_seq_query_subscribe_get_addr (query);

            if (snd_seq_get_any_client_info (sequencer.handle, sender->client, clientInfo) >= 0)
                names.addIfNotAlreadyThere (juce::String::fromUTF8 (snd_seq_client_info_get_name (clientInfo)));

            snd_seq_query_subscribe_set_index (query, snd_seq_query_subscribe_get_index (query) + 1);
        }

        return names;
    }

    int open (const juce::String& device, Handle& handle) override
    {
        snd_rawmidi_t* opened = nullptr;

        // Non-blocking: a port another program holds is refused at once (EBUSY) instead of
        // waited for, and a write takes what fits, so that its wait for room can be bounded.
        const auto result = snd_rawmidi_open (nullptr, &opened, device.toRawUTF8(), SND_RAWMIDI_NONBLOCK);
        handle = result < 0 ? nullptr : opened;
        return result < 0 ? result : 0;
    }

    long write (Handle handle, const juce::uint8* bytes, size_t size) override
    {
        return (long) snd_rawmidi_write (output (handle), bytes, size);
    }

    int waitForRoom (Handle handle, int timeoutMs) override
    {
        auto* out = output (handle);
        const auto count = snd_rawmidi_poll_descriptors_count (out);

        if (count <= 0)
            return -ENODEV;

        std::vector<pollfd> descriptors ((size_t) count);
        snd_rawmidi_poll_descriptors (out, descriptors.data(), (unsigned) count);

        const auto ready = poll (descriptors.data(), (nfds_t) count, timeoutMs);

        if (ready < 0)
            return errno == EINTR ? 0 : -errno;

        if (ready == 0)
            return 0;

        unsigned short events = 0;
        snd_rawmidi_poll_descriptors_revents (out, descriptors.data(), (unsigned) count, &events);

        // A card that went away reports an error on its descriptor rather than room.
        if ((events & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return -ENODEV;

        return (events & POLLOUT) != 0 ? 1 : 0;
    }

    long pending (Handle handle) override
    {
        snd_rawmidi_status_t* status = nullptr;
        snd_rawmidi_params_t* params = nullptr;
        snd_rawmidi_status_alloca (&status);
        snd_rawmidi_params_alloca (&params);

        if (const auto result = snd_rawmidi_status (output (handle), status); result < 0)
            return result;

        if (const auto result = snd_rawmidi_params_current (output (handle), params); result < 0)
            return result;

        return (long) snd_rawmidi_params_get_buffer_size (params) - (long) snd_rawmidi_status_get_avail (status);
    }

    void drop (Handle handle) override { snd_rawmidi_drop (output (handle)); }
    void close (Handle handle) override { snd_rawmidi_close (output (handle)); }

private:
    static snd_rawmidi_t* output (Handle handle) { return static_cast<snd_rawmidi_t*> (handle); }

    /** A sequencer handle for the queries, opened for the call alone. */
    struct Sequencer
    {
        Sequencer()
        {
            if (snd_seq_open (&handle, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0)
                handle = nullptr;
        }

        ~Sequencer()
        {
            if (handle != nullptr)
                snd_seq_close (handle);
        }

        snd_seq_t* handle = nullptr;

        JUCE_DECLARE_NON_COPYABLE (Sequencer)
    };
};
} // namespace

std::shared_ptr<RawMidiCalls> RawMidiCalls::system()
{
    return std::make_shared<SystemRawMidiCalls>();
}

std::unique_ptr<AlsaRawMidiOutputDevice> AlsaRawMidiOutputDevice::open (const juce::String& identifier)
{
    return open (identifier, RawMidiCalls::system(), [identifier]() -> std::unique_ptr<MidiDeviceLayer::OutputDevice>
                 { return AlsaMidiOutputDevice::open (identifier); });
}

#else

std::shared_ptr<RawMidiCalls> RawMidiCalls::system()
{
    return nullptr;
}

std::unique_ptr<AlsaRawMidiOutputDevice> AlsaRawMidiOutputDevice::open (const juce::String&)
{
    return nullptr;
}

#endif

std::unique_ptr<AlsaRawMidiOutputDevice> AlsaRawMidiOutputDevice::open (const juce::String& identifier,
                                                                         std::shared_ptr<RawMidiCalls> calls,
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

AlsaRawMidiOutputDevice::AlsaRawMidiOutputDevice (std::shared_ptr<RawMidiCalls> callsToUse, OpenSequencerPath openSequencerPathToUse,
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
    RawMidiCalls::Handle opened = nullptr;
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
