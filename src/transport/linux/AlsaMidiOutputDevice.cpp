#include "AlsaMidiOutputDevice.h"

#include "AlsaPortAddress.h"
#include "transport/MidiDeviceCloser.h"

#if JUCE_LINUX

    #include <alsa/asoundlib.h>

    #include <cerrno>

struct AlsaMidiOutputDevice::Handle
{
    ~Handle()
    {
        if (encoder != nullptr)
            snd_midi_event_free (encoder);

        if (sequencer != nullptr)
            snd_seq_close (sequencer); // also removes the port and its connection
    }

    /** The encoder holds a whole SysEx before it yields the event, so it grows to the longest message. */
    bool fitEncoder (size_t size)
    {
        if (encoder != nullptr && size <= encoderSize)
            return true;

        if (encoder != nullptr)
            snd_midi_event_free (encoder);

        encoder = nullptr;

        if (snd_midi_event_new (size, &encoder) < 0)
            return false;

        encoderSize = size;
        return true;
    }

    snd_seq_t* sequencer = nullptr;
    snd_midi_event_t* encoder = nullptr;
    size_t encoderSize = 0;
    int port = -1;
    int destinationClient = -1;
    int destinationPort = -1;
};

std::unique_ptr<AlsaMidiOutputDevice> AlsaMidiOutputDevice::open (const juce::String& identifier)
{
    const auto address = AlsaPortAddress::parse (identifier);

    if (! address.has_value())
        return nullptr;

    auto handle = std::make_unique<Handle>();
    handle->destinationClient = address->client;
    handle->destinationPort = address->port;

    // Non-blocking, as the toolkit opens it: a hand-over never waits for the port.
    if (snd_seq_open (&handle->sequencer, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0)
    {
        handle->sequencer = nullptr;
        return nullptr;
    }

    snd_seq_set_client_name (handle->sequencer, JUCE_ALSA_MIDI_NAME);
    handle->port = snd_seq_create_simple_port (handle->sequencer, JUCE_ALSA_MIDI_NAME,
                                               SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                               SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);

    // The connection is what makes a hardware port open its device for output, as it does for
    // the toolkit's own output; the events are still addressed to the port itself.
    if (handle->port < 0
        || snd_seq_connect_to (handle->sequencer, handle->port, handle->destinationClient, handle->destinationPort) < 0
        || ! handle->fitEncoder (256))
        return nullptr;

    return std::unique_ptr<AlsaMidiOutputDevice> (new AlsaMidiOutputDevice (std::move (handle)));
}

AlsaMidiOutputDevice::AlsaMidiOutputDevice (std::unique_ptr<Handle> handleToUse)
    : handle (std::move (handleToUse))
{
}

AlsaMidiOutputDevice::~AlsaMidiOutputDevice()
{
    // Removing the connection to a hardware port makes the kernel drain the port's buffer
    // first, for up to 10 s when the device stopped reading: never on the caller's thread.
    MidiDeviceCloser::closeInBackground ([closing = std::shared_ptr<Handle> (std::move (handle))]() mutable
                                         { closing.reset(); });
}

bool AlsaMidiOutputDevice::sendMessageNow (const juce::MidiMessage& message)
{
    const auto size = (size_t) message.getRawDataSize();

    if (size == 0 || ! handle->fitEncoder (size))
        return false;

    snd_seq_event_t event;
    snd_seq_ev_clear (&event);
    snd_midi_event_reset_encode (handle->encoder);

    // A whole message encodes to one event (a SysEx is one variable-length event).
    const auto taken = snd_midi_event_encode (handle->encoder, message.getRawData(), (long) size, &event);

    if (taken != (long) size || event.type == SND_SEQ_EVENT_NONE)
        return false;

    snd_seq_ev_set_source (&event, (unsigned char) handle->port);
    snd_seq_ev_set_dest (&event, (unsigned char) handle->destinationClient, (unsigned char) handle->destinationPort);
    snd_seq_ev_set_direct (&event);

    const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) fullWaitMs;

    for (;;)
    {
        const auto result = snd_seq_event_output_direct (handle->sequencer, &event);

        if (result >= 0)
            return true;

        // Only a destination that is full for the moment is worth a short wait; a port that
        // is gone (ENOENT and the like) or a device that went away refuses at once.
        if (result != -EAGAIN && result != -ENOMEM)
            return false;

        if ((juce::int32) (juce::Time::getMillisecondCounter() - giveUp) >= 0)
            return false;

        juce::Thread::sleep (1);
    }
}

#else

struct AlsaMidiOutputDevice::Handle
{
};

std::unique_ptr<AlsaMidiOutputDevice> AlsaMidiOutputDevice::open (const juce::String&)
{
    return nullptr;
}

AlsaMidiOutputDevice::AlsaMidiOutputDevice (std::unique_ptr<Handle> handleToUse)
    : handle (std::move (handleToUse))
{
}

AlsaMidiOutputDevice::~AlsaMidiOutputDevice() = default;

bool AlsaMidiOutputDevice::sendMessageNow (const juce::MidiMessage&)
{
    return false;
}

#endif
