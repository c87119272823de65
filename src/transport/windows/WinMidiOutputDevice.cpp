#include "WinMidiOutputDevice.h"

#include "WinMidiPortList.h"

#include <mutex>

namespace
{
/**
    Buffers a driver never gave back, even after the port was reset: it may still write into
    their headers from its own thread whenever it likes, so they are never freed. Reachable
    from here until the process ends, so that a leak checker does not take them for leaks.
*/
struct KeptForDrivers
{
    std::mutex lock;
    std::vector<std::unique_ptr<WinMidiCalls::LongMessage>> buffers;
};

KeptForDrivers& keptForDrivers()
{
    // Never destroyed: a driver's thread may outlive the program's static objects.
    static auto* kept = new KeptForDrivers();
    return *kept;
}

void keepUntilProcessEnds (std::unique_ptr<WinMidiCalls::LongMessage> message)
{
    auto& kept = keptForDrivers();
    const std::lock_guard<std::mutex> guard (kept.lock);
    kept.buffers.push_back (std::move (message));
}
} // namespace

#if JUCE_WINDOWS
std::unique_ptr<WinMidiOutputDevice> WinMidiOutputDevice::open (const juce::String& identifier)
{
    return open (identifier, WinMidiCalls::system());
}
#else
std::unique_ptr<WinMidiOutputDevice> WinMidiOutputDevice::open (const juce::String&)
{
    return nullptr;
}
#endif

size_t WinMidiOutputDevice::numBuffersKeptForDrivers()
{
    auto& kept = keptForDrivers();
    const std::lock_guard<std::mutex> guard (kept.lock);
    return kept.buffers.size();
}

std::unique_ptr<WinMidiOutputDevice> WinMidiOutputDevice::open (const juce::String& identifier, std::shared_ptr<WinMidiCalls> calls)
{
    for (int attempt = 0; attempt < allocatedTries; ++attempt)
    {
        // Looked up for each try: a device that comes or goes shifts the ids after it.
        const auto deviceId = WinMidiPortList::findDeviceId (*calls, identifier);

        if (! deviceId.has_value())
            return nullptr;

        WinMidiCalls::Handle handle = nullptr;
        const auto result = calls->open (*deviceId, handle);

        if (result == WinMidiCalls::noError)
        {
            // The list may have changed between the look-up and the open: the id was the
            // chosen device's only if it still is. Otherwise closed unused, and looked up again.
            if (WinMidiPortList::findDeviceId (*calls, identifier) == deviceId)
                return std::unique_ptr<WinMidiOutputDevice> (new WinMidiOutputDevice (std::move (calls), handle));

            calls->close (handle);
            continue;
        }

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
    // A driver that still holds a buffer will not let the port close, and a port left open
    // cannot be chosen again until the program ends. The reset is the only way to get the
    // buffer out of the driver's hands; it comes only once a message has failed and the
    // update is over (never after a good update, where it would send "all sound off" on
    // every channel to the pedal).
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
        // Any error: the MIDI service answers one when it did not take the message within its
        // time, and then never marks the buffer done, so it is not waited for. What reached the
        // pedal is unknown: the port takes nothing more, and the buffer is never sent again.
        failed = true;
        release (std::move (buffer), 1);
        return false;
    }

    // The MIDI service often returns with the buffer done already; then nothing is waited for.
    const auto timeoutMs = bufferTimeoutMs (buffer->bytes.size());
    const auto start = juce::Time::getMillisecondCounter();

    while (! calls->isDone (*buffer))
    {
        if ((int) (juce::Time::getMillisecondCounter() - start) >= timeoutMs)
        {
            // A driver that keeps the buffer this long has not sent the message; what the pedal
            // got of it is unknown, so the port takes nothing more. No reset here: it would send
            // "all sound off" into the middle of the update; the buffer waits until the port closes.
            failed = true;
            release (std::move (buffer), unprepareTries);
            return false;
        }

        juce::Thread::sleep (1);
    }

    return release (std::move (buffer), unprepareTries);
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

bool WinMidiOutputDevice::release (std::unique_ptr<WinMidiCalls::LongMessage> message, int tries)
{
    for (int attempt = 0; attempt < tries; ++attempt)
    {
        const auto result = calls->unprepare (handle, *message);

        if (result == WinMidiCalls::noError)
            return true;

        if (result != WinMidiCalls::stillPlaying || attempt + 1 == tries)
            break;

        juce::Thread::sleep (2);
    }

    // winmm may still write to the header or read the bytes, even after the port is closed:
    // they stay allocated until the process ends, never touched again.
    failed = true;
    keepUntilProcessEnds (std::move (message));
    return false;
}
