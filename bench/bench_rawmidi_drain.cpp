// Writes an image to a raw MIDI device through the raw MIDI calls the program uses, pausing
// length / 3 + 10 ms after each message, and prints how long the host's buffer still held each
// message after its hand-over: the difference between counting the pause from the end of the
// hand-over and counting it from when the bytes have left the host. Linux, where a sound card's
// port is written this way; the gaps as the device sees them come from a capture at its far end.
//
//   bench_rawmidi_drain DEVICE IMAGE.syx handover|drained
//
// DEVICE is the raw device, "hw:C,D,S". handover counts each pause from the end of the write,
// as the upload does; drained counts it from when the host's buffer is empty. A figure that
// cannot be had is an error (exit status 2).

#include "firmware/SysexImageWalk.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "transport/linux/AlsaRawMidiCalls.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr int exitError = 2;
constexpr auto stallLimit = std::chrono::seconds (5);

/** The whole message into the host's buffer, waiting for room; false when the device stopped or went. */
bool writeWhole (AlsaRawMidiCalls& calls, AlsaRawMidiCalls::Handle handle, const juce::uint8* bytes, size_t size)
{
    size_t written = 0;
    auto lastTaken = Clock::now();

    while (written < size)
    {
        const auto taken = calls.write (handle, bytes + written, size - written);

        if (taken > 0)
        {
            written += (size_t) taken;
            lastTaken = Clock::now();
            continue;
        }

        if ((taken < 0 && taken != -EAGAIN) || Clock::now() - lastTaken > stallLimit || calls.waitForRoom (handle, 50) < 0)
            return false;
    }

    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 4 || (std::strcmp (argv[3], "handover") != 0 && std::strcmp (argv[3], "drained") != 0))
    {
        std::fprintf (stderr, "usage: bench_rawmidi_drain DEVICE IMAGE.syx handover|drained\n");
        return exitError;
    }

    const auto fromDrained = std::strcmp (argv[3], "drained") == 0;
    auto calls = AlsaRawMidiCalls::system();

    if (calls == nullptr)
    {
        std::fprintf (stderr, "no raw MIDI on this system\n");
        return exitError;
    }

    juce::MemoryBlock image;

    if (! juce::File (juce::String::fromUTF8 (argv[2])).loadFileAsData (image))
    {
        std::fprintf (stderr, "cannot read %s\n", argv[2]);
        return exitError;
    }

    const auto* bytes = static_cast<const juce::uint8*> (image.getData());
    const SysexImageWalk walk (bytes, image.getSize());

    if (! walk.isWhole())
    {
        std::fprintf (stderr, "%s is not a run of whole messages\n", argv[2]);
        return exitError;
    }

    AlsaRawMidiCalls::Handle handle = nullptr;

    if (const auto result = calls->open (juce::String::fromUTF8 (argv[1]), handle); result < 0)
    {
        std::fprintf (stderr, "cannot open %s: %s\n", argv[1], std::strerror (-result));
        return exitError;
    }

    std::vector<double> heldMs;
    const auto start = Clock::now();

    for (const auto& message : walk.getMessages())
    {
        if (! writeWhole (*calls, handle, bytes + message.offset, message.length))
        {
            std::fprintf (stderr, "the device stopped taking data at message %d\n", (int) heldMs.size() + 1);
            calls->drop (handle);
            calls->close (handle);
            return exitError;
        }

        const auto handedOver = Clock::now();

        while (calls->pending (handle) > 0 && Clock::now() - handedOver < stallLimit)
            std::this_thread::sleep_for (std::chrono::microseconds (100));

        const auto drained = Clock::now();
        heldMs.push_back (Ms (drained - handedOver).count());

        const auto pause = std::chrono::milliseconds (BasicSysexProtocolClass::pacingMs ((juce::uint32) message.length));
        std::this_thread::sleep_until ((fromDrained ? drained : handedOver) + pause);
    }

    const auto totalMs = Ms (Clock::now() - start).count();
    calls->close (handle);

    double sum = 0.0;

    for (auto held : heldMs)
        sum += held;

    std::sort (heldMs.begin(), heldMs.end());
    std::printf ("%s: %d messages in %.1f ms; the host's buffer held a message %.3f ms on average after its hand-over, "
                 "median %.3f ms, largest %.3f ms\n",
                 argv[3], (int) heldMs.size(), totalMs, sum / (double) heldMs.size(), heldMs[heldMs.size() / 2], heldMs.back());
    return 0;
}
