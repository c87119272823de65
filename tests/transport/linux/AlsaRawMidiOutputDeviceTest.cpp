#include "transport/linux/AlsaRawMidiOutputDevice.h"
#include "firmware/PedalSysexFormat.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/BytesFirmware.h"
#include "support/MessageLoop.h"
#include "support/ScriptedDeviceLayer.h"
#include "transport/MidiDeviceCloser.h"
#include "transport/MidiInterfaceClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iostream>
#include <mutex>

// The raw MIDI output's dealings with ALSA, through a device played by the test: a buffer
// with room, one that fills and drains, one that never drains again, a port another program
// holds, and a device that goes away. The logic builds everywhere, so these run on every
// platform.

namespace
{
constexpr auto pedalIdentifier = "24-0"; // a USB MIDI device's port: client 24, port 0
constexpr auto pedalDevice = "hw:2,0,0";

/**
    A raw MIDI device as a script: a buffer of `capacity` bytes of which `room` are free, and a
    device that takes up to `drainStep` bytes for each wait, `drainable` in all (then no more).
    Every call is logged in order. Any thread.
*/
class ScriptedRawMidi final : public AlsaRawMidiCalls
{
public:
    juce::String deviceBehind (int client, int port) override
    {
        return client == 24 && port == 0 ? juce::String (pedalDevice) : juce::String();
    }

    juce::StringArray sendersTo (int, int) override { return senders; }

    int open (const juce::String& device, Handle& handle) override
    {
        handle = this;
        add ("open " + device);
        return openResult;
    }

    long write (Handle, const juce::uint8* bytes, size_t size) override
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (goneAfterBytes >= 0 && (long) written.size() >= goneAfterBytes)
            return -ENODEV;

        auto taken = std::min ((long) size, room);

        if (goneAfterBytes >= 0)
            taken = std::min (taken, goneAfterBytes - (long) written.size());

        if (taken <= 0)
            return -EAGAIN;

        room -= taken;
        written.insert (written.end(), bytes, bytes + taken);
        return taken;
    }

    int waitForRoom (Handle, int timeoutMs) override
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            ++waits;

            if (goneWhileWaiting)
                return -ENODEV;

            if (drainable > 0)
            {
                const auto step = std::min ({ drainStep, drainable, capacity - room });
                room += step;
                drainable -= step;
                return 1;
            }
        }

        juce::Thread::sleep (timeoutMs);
        return 0;
    }

    long pending (Handle) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        return capacity - room;
    }

    void drop (Handle) override
    {
        add ("drop");
        const std::lock_guard<std::mutex> guard (lock);
        room = capacity;
    }

    // As the kernel's close: it drains what the buffer still holds, which a stalled device never takes.
    void close (Handle) override
    {
        if (pending (this) > 0 || closeTakesMs > 0)
            juce::Thread::sleep (std::max (closeTakesMs, 0));

        add ("close");
    }

    juce::StringArray calls() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return log;
    }

    std::vector<juce::uint8> bytesWritten() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return written;
    }

    int openResult = 0;
    juce::StringArray senders;
    long capacity = 4096, room = 4096, drainStep = 0, drainable = 0;
    long goneAfterBytes = -1; // from this many bytes on every write fails as a vanished card
    bool goneWhileWaiting = false;
    int closeTakesMs = 0;
    int waits = 0;
    mutable std::mutex lock; // guards everything above and below

private:
    void add (const juce::String& call)
    {
        const std::lock_guard<std::mutex> guard (lock);
        log.add (call);
    }

    juce::StringArray log;
    std::vector<juce::uint8> written;
};

/** The sequencer's path, recorded: what went through it, and that it was closed. */
class RecordedSequencerPath final : public MidiDeviceLayer::OutputDevice
{
public:
    explicit RecordedSequencerPath (std::shared_ptr<std::vector<juce::String>> logToUse)
        : log (std::move (logToUse)) { log->push_back ("sequencer open"); }
    ~RecordedSequencerPath() override { log->push_back ("sequencer closed"); }

    bool sendMessageNow (const juce::MidiMessage& message) override
    {
        log->push_back ("sequencer " + juce::String (message.getRawDataSize()));
        return true;
    }

private:
    std::shared_ptr<std::vector<juce::String>> log;
};

std::unique_ptr<AlsaRawMidiOutputDevice> openPedal (std::shared_ptr<ScriptedRawMidi> calls, int stallLimitMs = AlsaRawMidiOutputDevice::defaultStallLimitMs,
                                                    std::shared_ptr<std::vector<juce::String>> sequencerLog = std::make_shared<std::vector<juce::String>>())
{
    return AlsaRawMidiOutputDevice::open (
        pedalIdentifier, std::move (calls), [sequencerLog]
        { return std::make_unique<RecordedSequencerPath> (sequencerLog); },
        stallLimitMs);
}

juce::MidiMessage sysex (size_t length)
{
    return juce::MidiMessage (SysexImages::message (length).data(), (int) length);
}

/** The scripted device as the transport's only port, "Sofrex Vibrato MIDI 1". */
std::unique_ptr<MidiDeviceLayer> scriptedLayer (std::shared_ptr<ScriptedRawMidi> calls, int stallLimitMs)
{
    return std::make_unique<ScriptedDeviceLayer> (juce::Array<juce::MidiDeviceInfo> { juce::MidiDeviceInfo ("Sofrex Vibrato MIDI 1", pedalIdentifier) },
                                                  [calls, stallLimitMs] (const juce::String& identifier) -> std::unique_ptr<MidiDeviceLayer::OutputDevice>
                                                  { return AlsaRawMidiOutputDevice::open (identifier, calls, nullptr, stallLimitMs); });
}
} // namespace

TEST (AlsaRawMidiOutputDevice, TakesOnlyASoundCardsHardwarePortAndOpensNothingUntilTheUpload)
{
    struct Case
    {
        const char* name;
        const char* identifier;
        bool taken;
    };

    const Case cases[] = {
        { "a USB MIDI device's port", pedalIdentifier, true },
        { "a virtual port, or another program's: the sequencer's way", "16-0", false },
        { "not a sequencer address", "Sofrex", false },
        { "no port number", "24", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto calls = std::make_shared<ScriptedRawMidi>();
        const auto device = openPedal (calls);
        const auto identifier = juce::String (c.identifier);
        const auto opened = AlsaRawMidiOutputDevice::open (identifier, calls, nullptr);

        EXPECT_EQ (opened != nullptr, c.taken);
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getDeviceName(), pedalDevice);
        EXPECT_TRUE (calls->calls().isEmpty()) << "chosen, the port stays free for other programs";
    }
}

TEST (AlsaRawMidiOutputDevice, WritesEachMessageWholeWaitingForRoomAndFailsADeviceThatTakesNoMoreAsStopped)
{
    struct Case
    {
        const char* name;
        long capacity, drainStep, drainable, goneAfterBytes;
        bool goneWhileWaiting;
        bool taken, stopped;
        size_t bytesWritten;
        bool waited;
    };

    // Two messages of 599 bytes each.
    const Case cases[] = {
        { "room for both", 4096, 0, 0, -1, false, true, false, 1198, false },
        { "a full buffer that drains", 256, 64, 100000, -1, false, true, false, 1198, true },
        { "a buffer that never drains again", 256, 64, 700, -1, false, false, true, 956, true },
        { "the card gone mid-message", 4096, 0, 0, 700, false, false, false, 700, false },
        { "the card gone while the write waits", 256, 0, 0, -1, true, false, false, 256, true },
    };

    constexpr int stallLimitMs = 200;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto calls = std::make_shared<ScriptedRawMidi>();
        calls->capacity = calls->room = c.capacity;
        calls->drainStep = c.drainStep;
        calls->drainable = c.drainable;
        calls->goneAfterBytes = c.goneAfterBytes;
        calls->goneWhileWaiting = c.goneWhileWaiting;
        auto device = openPedal (calls, stallLimitMs);

        const auto start = juce::Time::getMillisecondCounter();
        const auto first = device->sendMessageNow (sysex (599));
        const auto second = first && device->sendMessageNow (sysex (599));
        const auto took = (int) (juce::Time::getMillisecondCounter() - start);

        EXPECT_EQ (second, c.taken);
        EXPECT_EQ (device->hasStoppedTakingData(), c.stopped);
        EXPECT_EQ (calls->bytesWritten().size(), c.bytesWritten);
        EXPECT_EQ (calls->waits > 0, c.waited);
        EXPECT_EQ (calls->calls()[0], juce::String ("open ") + pedalDevice) << "the first send claims the port";

        // Stopped: only after the device took no byte for the whole limit, and not much later.
        if (c.stopped)
        {
            EXPECT_GE (took, stallLimitMs);
            EXPECT_LT (took, stallLimitMs + 2000);
        }

        if (! c.taken)
        {
            EXPECT_FALSE (device->sendMessageNow (sysex (10))) << "nothing more goes out";
        }
    }
}

TEST (AlsaRawMidiOutputDevice, APortAnotherProgramHoldsGoesTheSequencersWayAndNamesTheOthers)
{
    auto calls = std::make_shared<ScriptedRawMidi>();
    calls->openResult = -EBUSY;
    calls->senders = { "Some DAW", "Midi Through" };
    auto sequencerLog = std::make_shared<std::vector<juce::String>>();
    auto device = openPedal (calls, 200, sequencerLog);

    const auto claim = device->claimForUpload();
    EXPECT_FALSE (claim.alone);
    EXPECT_EQ (claim.otherPrograms, juce::StringArray ({ "Some DAW", "Midi Through" }));

    EXPECT_TRUE (device->sendMessageNow (sysex (599)));
    EXPECT_TRUE (calls->bytesWritten().empty()) << "never the raw device another program holds";

    device->releaseAfterUpload();
    EXPECT_EQ (*sequencerLog, (std::vector<juce::String> { "sequencer open", "sequencer 599", "sequencer closed" }));

    // Free again at the next upload: the raw device is tried again first.
    calls->openResult = 0;
    EXPECT_TRUE (device->claimForUpload().alone);
    EXPECT_TRUE (device->sendMessageNow (sysex (599)));
    EXPECT_EQ (calls->bytesWritten().size(), 599u);
}

TEST (AlsaRawMidiOutputDevice, GivingThePortBackClosesItOffTheCallersThreadAndDropsOnlyWhatWasAbandoned)
{
    struct Case
    {
        const char* name;
        long drainable;
        bool dropped;
    };

    const Case cases[] = {
        { "after whole messages, with the buffer empty", 100000, false },
        { "after a device that stopped taking data", 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto calls = std::make_shared<ScriptedRawMidi>();
        calls->capacity = calls->room = 256;
        calls->drainStep = 256;
        calls->drainable = c.drainable;
        calls->closeTakesMs = 1500; // the kernel's drain on close, or an unsubscribe that waits for it
        auto device = openPedal (calls, 200);

        EXPECT_TRUE (device->claimForUpload().alone);
        device->sendMessageNow (sysex (599));

        // By the end a working device has taken everything; a stalled one still holds its part.
        if (! c.dropped)
        {
            const std::lock_guard<std::mutex> guard (calls->lock);
            calls->room = calls->capacity;
        }

        const auto start = juce::Time::getMillisecondCounter();
        device->releaseAfterUpload();
        const auto took = (int) (juce::Time::getMillisecondCounter() - start);

        EXPECT_LT (took, 100) << "the caller never waits for the close";
        ASSERT_TRUE (MidiDeviceCloser::waitUntilClosed (5000));

        const auto log = calls->calls();
        EXPECT_EQ (log.contains ("drop"), c.dropped) << log.joinIntoString (", ");
        EXPECT_EQ (log[log.size() - 1], "close");
    }
}

TEST (AlsaRawMidiOutputDevice, ADeviceThatNeverDrainsEndsTheUploadAsStoppedAndTheWindowNeverWaitsForTheClose)
{
    constexpr int stallLimitMs = 300;
    auto calls = std::make_shared<ScriptedRawMidi>();

    // Room for the opening message and the first block; then the device takes no more, and
    // the kernel's close would drain for a long time.
    calls->capacity = calls->room = 800;
    calls->closeTakesMs = 2000;

    auto transport = std::make_unique<MidiInterfaceClass> (true, false, scriptedLayer (calls, stallLimitMs));
    transport->setOutputDevice (1);
    pumpMessages();
    ASSERT_TRUE (transport->IsConnected());

    const auto image = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (3), PedalSysexFormat::placeholderManufacturerId);
    BytesFirmware firmware (image);
    auto protocol = std::make_unique<BasicSysexProtocolClass> (transport.get(), &firmware);

    // The message thread's responsiveness all through: the longest gap between timer ticks.
    struct Ticker final : juce::Timer
    {
        void timerCallback() override
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();

            if (last > 0.0)
                longestGap = std::max (longestGap, now - last);

            last = now;
        }

        double last = 0.0, longestGap = 0.0;
    } ticker;

    ticker.startTimer (5);
    protocol->Upload();

    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return protocol->getOutcome().hasEnded(); },
                                    10000));
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return ! protocol->isThreadRunning(); }));
    EXPECT_EQ (protocol->getOutcome(), (UploadOutcome { UploadOutcome::Kind::pedalStalled, 2 }));
    EXPECT_EQ (protocol->getProgressText(),
               "Update failed: the pedal stopped taking data after message 2 of 5. Reconnect it in update mode and press update again.");

    protocol.reset();

    // The transport given back drops the port; the raw device is closed, after a drop, elsewhere.
    pumpMessagesUntil ([&]
                       { return ! transport->IsConnected(); },
                       3000);
    const auto start = juce::Time::getMillisecondCounter();
    transport.reset();
    const auto destroyTook = (int) (juce::Time::getMillisecondCounter() - start);
    pumpMessages (100);
    ticker.stopTimer();

    std::cout << "stalled device: the longest gap between the message thread's 5 ms ticks was " << ticker.longestGap
              << " ms; giving the port back took " << destroyTook << " ms\n";
    // Both are a few milliseconds; the limits leave a loaded machine room and still catch the close's 2 s.
    EXPECT_LT (destroyTook, 1000);
    EXPECT_LT (ticker.longestGap, 1000.0);

    ASSERT_TRUE (MidiDeviceCloser::waitUntilClosed (5000));
    const auto log = calls->calls();
    EXPECT_EQ (log.joinIntoString (", "), juce::String ("open ") + pedalDevice + ", drop, close");
}
