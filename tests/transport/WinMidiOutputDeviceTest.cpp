/*
 * Runs the Windows MIDI output against a scripted driver and compares the calls it makes, their
 * order and the result it reports. A test fills the result queues of ScriptedCalls, opens a device
 * on it, sends or closes, and reads the log. The script is shared with the device, so the log can
 * still be read after the device is gone. The last test places the same script under the transport
 * and the upload engine; there calls come from the upload thread, which is why the script locks
 * its state.
 */
#include "transport/WinMidiOutputDevice.h"
#include "firmware/PedalSysexFormat.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/BytesFirmware.h"
#include "support/ScriptedDeviceLayer.h"
#include "support/MessageLoop.h"
#include "transport/MidiInterfaceClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

// The Windows output's dealings with winmm, through a driver played by the test: every
// result winmm can give is checked, and a buffer the driver never gives back is a failed
// message after its time-out, not a hang. The logic builds everywhere, so these run on
// every platform, under wine too.

namespace
{
using Calls = WinMidiCalls;
constexpr Calls::Result invalidHandle = 5; // MMSYSERR_INVALHANDLE: the device is gone
constexpr Calls::Result noMemory = 7; // MMSYSERR_NOMEM

/**
    A winmm driver as a script: each call takes the next result queued for it (then the
    default), and every call is logged in order. Any thread.
*/
class ScriptedCalls final : public WinMidiCalls
{
public:
    // The position in this list is the number the port is opened with: "pedal" is third and is
    // logged as "open 2". Listing itself is not logged.
    juce::Array<juce::MidiDeviceInfo> listOutputs() override { return outputs; }

    Result open (unsigned deviceId, Handle& handle) override
    {
        // Any value will do as a handle, since the other calls of this script ignore it. It is set
        // even when the queued result is a failure.
        handle = this;
        return next ("open " + juce::String (deviceId), openResults);
    }

    Result close (Handle) override { return next ("close", closeResults); }
    Result reset (Handle) override { return next ("reset", resetResults); }

    Result sendShort (Handle, juce::uint32 packed) override
    {
        // The packed message is logged in hex, which puts the status byte last: "short 643c90" is
        // 0x90 0x3C 0x64.
        return next ("short " + juce::String::toHexString ((int) packed), shortResults);
    }

    Result prepare (Handle, LongMessage& message) override
    {
        return next ("prepare " + juce::String ((int) message.bytes.size()), prepareResults);
    }

    Result sendLong (Handle, LongMessage& message) override
    {
        const auto result = next ("long " + juce::String::toHexString (message.bytes.data(), (int) message.bytes.size(), 0), longResults);
        // Taken after next() has returned, because next() locks the same mutex and std::mutex
        // cannot be locked twice by one thread. The poll count is copied at each send, so a later
        // change to pollsUntilDone affects the next buffer and not the one already sent.
        const std::lock_guard<std::mutex> guard (lock);
        pollsLeft = pollsUntilDone;
        return result;
    }

    bool isDone (const LongMessage&) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        // With pollsLeft at 0 the first poll says done; at 20 the first twenty say no and the next
        // says yes. After that the count is -1 and the answer stays no until another send. A count
        // that starts at -1 is not decremented, so such a buffer does not come back at all. Polls
        // are left out of the log, which keeps the expected call lists independent of how often
        // the device asks.
        return pollsLeft >= 0 && pollsLeft-- == 0;
    }

    Result unprepare (Handle, LongMessage&) override { return next ("unprepare", unprepareResults); }

    juce::StringArray calls() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return log;
    }

    // Matches the start of an entry, so "open" finds "open 2" and "long" finds a message with any
    // bytes. "prepare" does not count "unprepare". It takes the lock through calls(), so the
    // caller must not hold it.
    int count (const juce::String& call) const
    {
        const auto all = calls();
        return (int) std::count_if (all.begin(), all.end(), [&] (const juce::String& c)
                                    { return c.startsWith (call); });
    }

    juce::Array<juce::MidiDeviceInfo> outputs { juce::MidiDeviceInfo ("Microsoft GS Wavetable Synth", "synth"),
                                                juce::MidiDeviceInfo ("USB MIDI Interface", "usb-a"),
                                                juce::MidiDeviceInfo ("Sofrex Vibrato MIDI 1", "pedal") };

    // One queue for each kind of call, used from the front. Results that are not needed stay in
    // the queue and do no harm.
    std::deque<Result> openResults, closeResults, resetResults, shortResults, prepareResults, longResults, unprepareResults;
    mutable std::mutex lock; // guards the queues, the log and the poll count

    /** The buffer comes back on this poll after the send (0: the first); never when negative. */
    int pollsUntilDone = 0;

private:
    // The call is logged before its result is chosen, so failed calls show up too. An empty queue
    // means success: with { stillPlaying } for close, the first close fails and the second
    // succeeds.
    Result next (const juce::String& call, std::deque<Result>& results)
    {
        const std::lock_guard<std::mutex> guard (lock);
        log.add (call);

        if (results.empty())
            return noError;

        const auto result = results.front();
        results.pop_front();
        return result;
    }

    juce::StringArray log;
    // Negative until the first long send, so no buffer counts as done before one has been sent.
    int pollsLeft = -1;
};

juce::MidiMessage sysex (size_t length)
{
    return juce::MidiMessage (SysexImages::message (length).data(), (int) length);
}

// A short run stands for a passing condition, as the calls after it succeed. A run at least as
// long as the device's number of tries stands for a lasting one.
std::deque<Calls::Result> repeated (Calls::Result result, int times)
{
    return std::deque<Calls::Result> ((size_t) times, result);
}
} // namespace

TEST (WinMidiOutputDevice, OpensTheListedPortByTheToolkitsIdentifierAndNothingElse)
{
    struct Case
    {
        const char* name;
        juce::String identifier;
        std::deque<Calls::Result> openResults;
        bool opens;
        // Two refusals and then a success make three calls. When the port stays allocated, the
        // device gives up after allocatedTries, and for a missing driver it does not try a second
        // time.
        int openCalls;
        juce::String deviceId;
    };

    const Case cases[] = {
        { "the pedal, third in the list", "pedal", {}, true, 1, "open 2" },
        { "the first port", "synth", {}, true, 1, "open 0" },
        { "an identifier no longer listed: never the mapper instead", "gone", {}, false, 0, "" },
        { "held by another program for a moment", "pedal", repeated (Calls::allocated, 2), true, 3, "open 2" },
        { "held by another program for good", "pedal", repeated (Calls::allocated, 10), false, WinMidiOutputDevice::allocatedTries, "open 2" },
        { "no driver: not tried again", "pedal", { 6 /* MMSYSERR_NODRIVER */ }, false, 1, "open 2" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto calls = std::make_shared<ScriptedCalls>();
        calls->openResults = c.openResults;

        auto device = WinMidiOutputDevice::open (c.identifier, calls);

        EXPECT_EQ (device != nullptr, c.opens);
        EXPECT_EQ (calls->count ("open"), c.openCalls);

        // An identifier that is not listed leads to no open call at all, so the log has no first
        // entry to compare.
        if (c.openCalls > 0)
        {
            EXPECT_EQ (calls->calls()[0], c.deviceId);
        }
    }
}

TEST (WinMidiOutputDevice, ClosingAfterAGoodUpdateSendsNothingMore)
{
    // A reset would send "all sound off" on every channel: 80 bytes the pedal must not get.
    auto calls = std::make_shared<ScriptedCalls>();
    auto device = WinMidiOutputDevice::open ("pedal", calls);
    EXPECT_TRUE (device->sendMessageNow (sysex (10)));
    // This is the smart pointer's reset, which destroys the device and so closes the port. It is
    // not winmm's reset, which the log would show as "reset".
    device.reset();

    // The third entry is the long message. It is taken from the log itself, as its bytes are
    // checked in another test; here the number and order of the calls matter.
    EXPECT_EQ (calls->calls(), (juce::StringArray { "open 2", "prepare 10", calls->calls()[2], "unprepare", "close" }));
    EXPECT_EQ (calls->count ("reset"), 0);
}

TEST (WinMidiOutputDevice, APortThatWillNotCloseForAHeldBufferIsResetThenClosed)
{
    auto calls = std::make_shared<ScriptedCalls>();
    // One refusal: the first close is told that a buffer is still held, and the one after the
    // reset finds the queue empty and succeeds.
    calls->closeResults = { Calls::stillPlaying };
    WinMidiOutputDevice::open ("pedal", calls).reset();

    EXPECT_EQ (calls->calls(), (juce::StringArray { "open 2", "close", "reset", "close" }));
}

TEST (WinMidiOutputDevice, ALongMessageGoesOutWholeAndEveryResultIsChecked)
{
    using juce::String;

    struct Case
    {
        const char* name;
        std::deque<Calls::Result> prepareResults, longResults, unprepareResults;
        // More than 0 makes the device poll repeatedly before the buffer is done, which must not
        // change the calls it logs.
        int pollsUntilDone;
        bool taken;
        juce::StringArray calls; // after "open 2"
    };

    const auto message = SysexImages::message (5);
    // The same hex form as sendLong() logs, without spaces between the bytes, so a message that
    // was cut or split would not match.
    const auto sent = "long " + String::toHexString (message.data(), (int) message.size(), 0);

    // Preparing and unpreparing go in pairs: a header that could not be prepared is not
    // unprepared, while one whose message was refused is. stillPlaying from unprepare is worth
    // another try, so two of them give three calls; invalidHandle is not, and the message then
    // counts as failed although the driver had taken it.
    const Case cases[] = {
        { "taken at once", {}, {}, {}, 0, true, { "prepare 5", sent, "unprepare" } },
        { "taken after the driver worked on it a while", {}, {}, {}, 20, true, { "prepare 5", sent, "unprepare" } },
        { "the header not prepared: nothing is sent", { noMemory }, {}, {}, 0, false, { "prepare 5" } },
        { "the message refused: the header is taken back", {}, { invalidHandle }, {}, 0, false, { "prepare 5", sent, "unprepare" } },
        { "the driver busy for a moment with the buffer it returned", {}, {}, repeated (Calls::stillPlaying, 2), 0, true, { "prepare 5", sent, "unprepare", "unprepare", "unprepare" } },
        { "the buffer not taken back", {}, {}, { invalidHandle }, 0, false, { "prepare 5", sent, "unprepare" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto calls = std::make_shared<ScriptedCalls>();
        calls->prepareResults = c.prepareResults;
        calls->longResults = c.longResults;
        calls->unprepareResults = c.unprepareResults;
        // Has to be set before the send, which copies it.
        calls->pollsUntilDone = c.pollsUntilDone;

        auto device = WinMidiOutputDevice::open ("pedal", calls);
        ASSERT_NE (device, nullptr);

        EXPECT_EQ (device->sendMessageNow (juce::MidiMessage (message.data(), (int) message.size())), c.taken);

        auto expected = c.calls;
        expected.insert (0, "open 2");
        EXPECT_EQ (calls->calls(), expected);
    }
}

TEST (WinMidiOutputDevice, ABufferThatNeverComesBackFailsTheMessageWithinItsTimeOutAndThePortTakesNoMore)
{
    for (const size_t length : { (size_t) 10, (size_t) 599 })
    {
        SCOPED_TRACE (length);
        auto calls = std::make_shared<ScriptedCalls>();
        // The sends succeed but no poll ever says done, so the wait can end only by its time-out.
        calls->pollsUntilDone = -1;
        auto device = WinMidiOutputDevice::open ("pedal", calls);
        ASSERT_NE (device, nullptr);

        const auto start = juce::Time::getMillisecondCounter();
        EXPECT_FALSE (device->sendMessageNow (sysex (length)));
        const auto elapsed = (int) (juce::Time::getMillisecondCounter() - start);

        // The time-out depends on the length, because a longer message takes longer on the wire.
        // The wait must use all of it; the 300 ms on top allow for a slow machine.
        const auto timeout = WinMidiOutputDevice::bufferTimeoutMs (length);
        EXPECT_GE (elapsed, timeout);
        EXPECT_LT (elapsed, timeout + 300);

        // The driver is told to hand the buffer back before it is released.
        const auto log = calls->calls();
        // Here the unprepare after the reset succeeds, so one is enough.
        EXPECT_EQ (log[log.size() - 2], "reset");
        EXPECT_EQ (log[log.size() - 1], "unprepare");

        // The pedal holds an unknown part of that message: nothing more goes out, at once.
        const auto before = log.size();
        // Both kinds of message are refused from now on, the long and the short. The unchanged log
        // size shows that the driver is not even asked.
        EXPECT_FALSE (device->sendMessageNow (sysex (10)));
        EXPECT_FALSE (device->sendMessageNow (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
        EXPECT_EQ (calls->calls().size(), before);
    }

    EXPECT_LT (WinMidiOutputDevice::bufferTimeoutMs (10), WinMidiOutputDevice::bufferTimeoutMs (599)) << "grows with the length";
}

TEST (WinMidiOutputDevice, ABufferWinmmKeepsEvenAfterTheResetLivesUntilThePortCloses)
{
    auto calls = std::make_shared<ScriptedCalls>();
    calls->pollsUntilDone = -1;
    // Exactly as many refusals as the device makes tries. The send uses them all up, so the
    // unprepare made when the device is destroyed finds the queue empty and succeeds.
    calls->unprepareResults = repeated (Calls::stillPlaying, WinMidiOutputDevice::unprepareTries);
    auto device = WinMidiOutputDevice::open ("pedal", calls);

    EXPECT_FALSE (device->sendMessageNow (sysex (10)));
    EXPECT_EQ (calls->count ("unprepare"), WinMidiOutputDevice::unprepareTries);

    device.reset();
    const auto log = calls->calls();
    // The indices below count back from the end and need at least three entries.
    ASSERT_GE (log.size(), 3);
    EXPECT_EQ ((juce::StringArray { log[log.size() - 3], log[log.size() - 2], log[log.size() - 1] }),
               (juce::StringArray { "reset", "unprepare", "close" }))
        << "the driver told to let go, the abandoned buffer taken back, then the port closed";
}

TEST (WinMidiOutputDevice, AShortMessageIsPackedAsWinmmWantsAndABusyPortIsTriedForAWhile)
{
    struct Case
    {
        const char* name;
        std::deque<Calls::Result> shortResults;
        bool taken;
        int tries;
    };

    // Three notReady results and a success make four tries. A hundred are more than the device
    // waits for, so it stops after notReadyTries; a device that is gone is not tried again.
    const Case cases[] = {
        { "taken", {}, true, 1 },
        { "busy for a moment", repeated (Calls::notReady, 3), true, 4 },
        { "busy for good", repeated (Calls::notReady, 100), false, WinMidiOutputDevice::notReadyTries },
        { "the device gone", { invalidHandle }, false, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto calls = std::make_shared<ScriptedCalls>();
        calls->shortResults = c.shortResults;
        auto device = WinMidiOutputDevice::open ("pedal", calls);

        EXPECT_EQ (device->sendMessageNow (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)), c.taken);
        EXPECT_EQ (calls->count ("short"), c.tries);
        // Status in the low byte, then the data bytes: 0x90 0x3C 0x64.
        EXPECT_EQ (calls->calls()[1], "short 643c90");
        // Short messages do not use the buffer calls, so there is nothing to prepare or take back.
        EXPECT_EQ (calls->count ("prepare"), 0);
    }
}

namespace
{
/** The system's outputs as the scripted driver lists them, each opened as the Windows output. */
std::unique_ptr<MidiDeviceLayer> scriptedWinmmLayer (std::shared_ptr<ScriptedCalls> calls)
{
    // Both functions hold the script by shared pointer, so it lives as long as the layer does.
    // Listing and opening use the same script, so an identifier the transport picks from the list
    // is found again on opening.
    return std::make_unique<ScriptedDeviceLayer> ([calls] { return calls->listOutputs(); },
                                                    [calls] (const juce::String& identifier) { return WinMidiOutputDevice::open (identifier, calls); });
}
} // namespace

TEST (WinMidiOutputDevice, AStuckDriverEndsTheUploadAsADisconnectedPedalWithinTheTimeOut)
{
    auto calls = std::make_shared<ScriptedCalls>();
    MidiInterfaceClass transport (true, false, scriptedWinmmLayer (calls));
    // Selector ids start at 1, so 3 is the third output, which winmm knows as device 2.
    transport.setOutputDevice (3); // the pedal
    pumpMessages();
    ASSERT_TRUE (transport.IsConnected());

    // The opening message and the first block go out; the driver keeps the second block.
    calls->pollsUntilDone = 0;
    // Five messages: the opening one, three blocks and the closing one.
    const auto image = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (3), PedalSysexFormat::placeholderManufacturerId);
    BytesFirmware firmware (image);
    // Declared after the transport and the firmware it points to, so it is destroyed before them.
    BasicSysexProtocolClass protocol (&transport, &firmware);

    std::atomic<int> longSends { 0 };
    protocol.Upload();
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    {
                                        longSends = calls->count ("long");

                                        // At this count the opening message and the first block
                                        // have been sent, and the first block's poll count is
                                        // already set, so that buffer still comes back. The change
                                        // applies to the third send. The wait of about 209 ms
                                        // after a 599-byte block gives this loop time to make it.
                                        if (longSends == 2)
                                        {
                                            // The upload thread reads pollsUntilDone in sendLong()
                                            // under the same lock. count() above has already
                                            // released it.
                                            const std::lock_guard<std::mutex> guard (calls->lock);
                                            calls->pollsUntilDone = -1;
                                        }

                                        return longSends >= 3; },
                                    5000));

    // Taken when the loop notices the third send, slightly after the send itself. The time
    // measured can therefore be a little under the time-out, so just the upper limit is checked.
    const auto stuckAt = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return protocol.getProgressText().startsWith ("Update failed"); },
                                    WinMidiOutputDevice::bufferTimeoutMs (599) + 1000));
    const auto failedAfter = (int) (juce::Time::getMillisecondCounter() - stuckAt);

    // Message 2 is the last one that went out whole: the opening message and block 0 were taken,
    // block 1 is stuck. The user sees the same text as for an unplugged pedal.
    EXPECT_EQ (protocol.getProgressText(),
               "Update failed: the pedal was disconnected after message 2 of 5. Reconnect it in update mode and press update again.");
    EXPECT_LE (failedAfter, WinMidiOutputDevice::bufferTimeoutMs (599) + 300);
    // The opening message, block 0 and block 1. Block 2 and the closing message must not reach the
    // driver after the failure.
    EXPECT_EQ (calls->count ("long"), 3) << "nothing after the stuck message";
}
