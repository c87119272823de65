#include "transport/windows/WinMidiOutputDevice.h"
#include "firmware/PedalSysexFormat.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/BytesFirmware.h"
#include "support/ScriptedDeviceLayer.h"
#include "support/ScriptedWinMidiCalls.h"
#include "support/MessageLoop.h"
#include "transport/MidiInterfaceClass.h"
#include "transport/windows/WinMidiPortList.h"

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
using ScriptedCalls = ScriptedWinMidiCalls;
constexpr Calls::Result invalidHandle = 5; // MMSYSERR_INVALHANDLE: the device is gone
constexpr Calls::Result noMemory = 7; // MMSYSERR_NOMEM

juce::MidiMessage sysex (size_t length)
{
    return juce::MidiMessage (SysexImages::message (length).data(), (int) length);
}

std::deque<Calls::Result> repeated (Calls::Result result, int times)
{
    return std::deque<Calls::Result> ((size_t) times, result);
}
} // namespace

TEST (WinMidiOutputDevice, OpensTheListedPortByItsIdentifierAndNothingElse)
{
    struct Case
    {
        const char* name;
        juce::String identifier;
        std::deque<Calls::Result> openResults;
        bool opens;
        int openCalls;
        juce::String deviceId;
    };

    const Case cases[] = {
        { "the pedal, third in the list, by its interface path", ScriptedCalls::pedalIdentifier(), {}, true, 1, "open 2" },
        { "the path as the classic stack writes it", ScriptedCalls::pedalPath, {}, true, 1, "open 2" },
        { "the first port, which has no path, by its name", ScriptedCalls::synthName, {}, true, 1, "open 0" },
        { "an identifier no longer listed: never the mapper instead", "gone", {}, false, 0, "" },
        { "held by another program for a moment", ScriptedCalls::pedalIdentifier(), repeated (Calls::allocated, 2), true, 3, "open 2" },
        { "held by another program for good", ScriptedCalls::pedalIdentifier(), repeated (Calls::allocated, 10), false, WinMidiOutputDevice::allocatedTries, "open 2" },
        { "no driver: not tried again", ScriptedCalls::pedalIdentifier(), { 6 /* MMSYSERR_NODRIVER */ }, false, 1, "open 2" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto calls = std::make_shared<ScriptedCalls>();
        calls->openResults = c.openResults;

        auto device = WinMidiOutputDevice::open (c.identifier, calls);

        EXPECT_EQ (device != nullptr, c.opens);
        EXPECT_EQ (calls->count ("open"), c.openCalls);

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
    auto device = WinMidiOutputDevice::open (ScriptedCalls::pedalIdentifier(), calls);
    ASSERT_NE (device, nullptr);
    EXPECT_TRUE (device->sendMessageNow (sysex (10)));
    device.reset();

    EXPECT_EQ (calls->calls(), (juce::StringArray { "open 2", "prepare 10", calls->calls()[2], "unprepare", "close" }));
    EXPECT_EQ (calls->count ("reset"), 0);
}

TEST (WinMidiOutputDevice, APortThatWillNotCloseForAHeldBufferIsResetThenClosed)
{
    auto calls = std::make_shared<ScriptedCalls>();
    calls->closeResults = { Calls::stillPlaying };
    WinMidiOutputDevice::open (ScriptedCalls::pedalIdentifier(), calls).reset();

    EXPECT_EQ (calls->calls(), (juce::StringArray { "open 2", "close", "reset", "close" }));
}

TEST (WinMidiOutputDevice, ALongMessageGoesOutWholeAndEveryResultIsChecked)
{
    using juce::String;

    struct Case
    {
        const char* name;
        std::deque<Calls::Result> prepareResults, longResults, unprepareResults;
        int pollsUntilDone;
        bool taken;
        juce::StringArray calls; // after "open 2"
    };

    const auto message = SysexImages::message (5);
    const auto sent = "long " + String::toHexString (message.data(), (int) message.size(), 0);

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
        calls->pollsUntilDone = c.pollsUntilDone;

        auto device = WinMidiOutputDevice::open (ScriptedCalls::pedalIdentifier(), calls);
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
        calls->pollsUntilDone = -1;
        auto device = WinMidiOutputDevice::open (ScriptedCalls::pedalIdentifier(), calls);
        ASSERT_NE (device, nullptr);

        const auto start = juce::Time::getMillisecondCounter();
        EXPECT_FALSE (device->sendMessageNow (sysex (length)));
        const auto elapsed = (int) (juce::Time::getMillisecondCounter() - start);

        const auto timeout = WinMidiOutputDevice::bufferTimeoutMs (length);
        EXPECT_GE (elapsed, timeout);
        EXPECT_LT (elapsed, timeout + 300);

        // Asked for back, and no reset: it would put "all sound off" into the pedal's update.
        const auto log = calls->calls();
        EXPECT_EQ (log[log.size() - 1], "unprepare");
        EXPECT_EQ (calls->count ("reset"), 0);

        // The pedal holds an unknown part of that message: nothing more goes out, at once.
        const auto before = log.size();
        EXPECT_FALSE (device->sendMessageNow (sysex (10)));
        EXPECT_FALSE (device->sendMessageNow (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)));
        EXPECT_EQ (calls->calls().size(), before);
    }

    EXPECT_LT (WinMidiOutputDevice::bufferTimeoutMs (10), WinMidiOutputDevice::bufferTimeoutMs (599)) << "grows with the length";
}

TEST (WinMidiOutputDevice, ABufferADriverKeepsEvenAfterTheResetIsNeverFreed)
{
    // The driver never marks the buffer done, ignores the reset and keeps answering that it
    // still holds the buffer; it writes into the header after the port is gone, as such a
    // driver may. Under AddressSanitizer a freed buffer is a use after free here.
    auto calls = std::make_shared<ScriptedCalls>();
    calls->pollsUntilDone = -1;
    calls->unprepareDefault = Calls::stillPlaying;
    calls->closeResults = { Calls::stillPlaying, Calls::stillPlaying };
    const auto keptBefore = WinMidiOutputDevice::numBuffersKeptForDrivers();
    auto device = WinMidiOutputDevice::open (ScriptedCalls::pedalIdentifier(), calls);
    ASSERT_NE (device, nullptr);

    EXPECT_FALSE (device->sendMessageNow (sysex (10)));
    EXPECT_EQ (calls->count ("unprepare"), WinMidiOutputDevice::unprepareTries);
    EXPECT_EQ (calls->count ("reset"), 0) << "none while the pedal takes its update";

    device.reset();
    const auto log = calls->calls();
    ASSERT_GE (log.size(), 3);
    EXPECT_EQ ((juce::StringArray { log[log.size() - 3], log[log.size() - 2], log[log.size() - 1] }),
               (juce::StringArray { "close", "reset", "close" }))
        << "the reset only once the port would not close for the buffer it holds";
    EXPECT_EQ (calls->count ("unprepare"), WinMidiOutputDevice::unprepareTries) << "the buffer is not touched again";
    EXPECT_EQ (WinMidiOutputDevice::numBuffersKeptForDrivers(), keptBefore + 1);

    calls->writeIntoHeldBuffers();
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
        auto device = WinMidiOutputDevice::open (ScriptedCalls::pedalIdentifier(), calls);

        EXPECT_EQ (device->sendMessageNow (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)), c.taken);
        EXPECT_EQ (calls->count ("short"), c.tries);
        // Status in the low byte, then the data bytes: 0x90 0x3C 0x64.
        EXPECT_EQ (calls->calls()[1], "short 643c90");
        EXPECT_EQ (calls->count ("prepare"), 0);
    }
}

TEST (WinMidiOutputDevice, AStuckDriverEndsTheUploadAsADisconnectedPedalWithinTheTimeOut)
{
    auto calls = std::make_shared<ScriptedCalls>();
    MidiInterfaceClass transport (true, false, scriptedWinmmLayer (calls));
    transport.setOutputDevice (3); // the pedal
    pumpMessages();
    ASSERT_TRUE (transport.IsConnected());

    // The opening message and the first block go out; the driver keeps the second block.
    calls->pollsUntilDone = 0;
    const auto image = PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (3), PedalSysexFormat::placeholderManufacturerId);
    BytesFirmware firmware (image);
    BasicSysexProtocolClass protocol (&transport, &firmware);

    std::atomic<int> longSends { 0 };
    protocol.Upload();
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    {
                                        longSends = calls->count ("long");

                                        if (longSends == 2)
                                        {
                                            const std::lock_guard<std::mutex> guard (calls->lock);
                                            calls->pollsUntilDone = -1;
                                        }

                                        return longSends >= 3; },
                                    5000));

    const auto stuckAt = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return protocol.getProgressText().startsWith ("Update failed"); },
                                    WinMidiOutputDevice::bufferTimeoutMs (599) + 1000));
    const auto failedAfter = (int) (juce::Time::getMillisecondCounter() - stuckAt);

    EXPECT_EQ (protocol.getProgressText(),
               "Update failed: the pedal was disconnected after message 2 of 5. Reconnect it in update mode and press update again.");
    EXPECT_LE (failedAfter, WinMidiOutputDevice::bufferTimeoutMs (599) + 300);
    EXPECT_EQ (calls->count ("long"), 3) << "nothing after the stuck message";
}

TEST (WinMidiOutputDevice, OpensTheChosenDeviceWhateverWinmmsListDidSinceOrNone)
{
    using Device = ScriptedCalls::Device;
    const Device synth { ScriptedCalls::synthName, {} };
    const Device usb { ScriptedCalls::interfaceName, ScriptedCalls::interfacePath };
    const Device pedal { ScriptedCalls::pedalName, ScriptedCalls::pedalPath };
    const Device undescribed { "Broken driver", {}, Calls::badDeviceId };
    const Device keyboard { "USB Keyboard", "\\\\?\\USB#VID_0944&PID_0117#5&1A2B3C4D&0&2#{6994AD04-93EF-11D0-A3CC-00A0C9223196}\\GLOBAL" };
    const Device pedalWithoutPath { ScriptedCalls::pedalName, {} };

    struct Case
    {
        const char* name;
        std::vector<Device> listed; // as the port was chosen
        int chosen; // its position in that list
        std::vector<Device> atOpen; // as the port is opened
        std::deque<std::vector<Device>> duringOpen; // as each midiOutOpen finds it
        std::deque<Calls::Result> openResults;
        juce::StringArray openAndClose; // the calls, in order
        bool opensThePedal;
    };

    const Case cases[] = {
        { "a device winmm cannot describe before the pedal", { synth, undescribed, usb, pedal }, 2, { synth, undescribed, usb, pedal }, {}, {}, { "open 3" }, true },
        { "a device added before the pedal since the list was read", { synth, usb, pedal }, 2, { synth, keyboard, usb, pedal }, {}, {}, { "open 3" }, true },
        { "a device removed before the pedal since", { synth, usb, pedal }, 2, { usb, pedal }, {}, {}, { "open 1" }, true },
        { "the pedal removed since: nothing opened", { synth, usb, pedal }, 2, { synth, usb }, {}, {}, {}, false },
        { "a device added while the port opened: closed unused, the pedal opened at its new id",
          { synth, usb, pedal }, 2, { synth, usb, pedal }, { { synth, keyboard, usb, pedal } }, {}, { "open 2", "close", "open 3" }, true },
        { "a device removed while another program held the port: tried again at the pedal's new id",
          { synth, usb, pedal }, 2, { synth, usb, pedal }, { { usb, pedal } }, { Calls::allocated }, { "open 2", "open 1" }, true },
        { "the pedal removed while another program held it: nothing else opened",
          { synth, usb, pedal }, 2, { synth, usb, pedal }, { { synth, usb } }, { Calls::allocated }, { "open 2" }, false },
        { "the second of two pedals without a path; the first removed since: nothing opened",
          { synth, pedalWithoutPath, pedalWithoutPath }, 2, { synth, pedalWithoutPath }, {}, {}, {}, false },
        { "the first of two pedals without a path; the second removed since: nothing opened",
          { synth, pedalWithoutPath, pedalWithoutPath }, 1, { synth, pedalWithoutPath }, {}, {}, {}, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto calls = std::make_shared<ScriptedCalls>();
        calls->setDevices (c.listed);
        const auto chosen = WinMidiPortList::read (*calls)[(size_t) c.chosen].identifier;

        calls->setDevices (c.atOpen);
        calls->listsAtOpen = c.duringOpen;
        calls->openResults = c.openResults;
        const auto device = WinMidiOutputDevice::open (chosen, calls);

        juce::StringArray openAndClose;

        for (const auto& call : calls->calls())
            if (call.startsWith ("open") || call == "close")
                openAndClose.add (call);

        EXPECT_EQ (openAndClose, c.openAndClose);
        EXPECT_EQ (device != nullptr, c.opensThePedal);

        // What is kept open is the pedal; anything else opened on the way was closed unused.
        const auto opened = calls->openedNames();
        EXPECT_EQ (opened.size(), calls->count ("close") + (device != nullptr ? 1 : 0));

        if (c.opensThePedal)
        {
            EXPECT_EQ (opened[opened.size() - 1], ScriptedCalls::pedalName);
        }
    }
}

TEST (WinMidiOutputDevice, TheMidiServicesWaysWithALongMessageAreMet)
{
    // Windows 11's MIDI service may block in midiOutLongMsg until it has taken the bytes, and
    // then return with the buffer done; one that did not take them in its time answers
    // MMSYSERR_ERROR and never marks the buffer done.
    struct Case
    {
        const char* name;
        int delayMs;
        std::deque<Calls::Result> longResults;
        bool taken;
        int donePolls;
    };

    const Case cases[] = {
        { "done before midiOutLongMsg returns", 0, {}, true, 1 },
        { "blocking while the service takes the bytes, done on return", 200, {}, true, 1 },
        { "MMSYSERR_ERROR after 1 s", 1000, { Calls::error }, false, 0 },
        { "any other error", 0, { invalidHandle }, false, 0 },
    };

    const auto message = SysexImages::message (599);
    const auto sent = "long " + juce::String::toHexString (message.data(), (int) message.size(), 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto calls = std::make_shared<ScriptedCalls>();
        calls->doneBeforeSendReturns = true;
        calls->sendLongDelayMs = c.delayMs;
        calls->longResults = c.longResults;
        auto device = WinMidiOutputDevice::open (ScriptedCalls::pedalIdentifier(), calls);
        ASSERT_NE (device, nullptr);

        const auto start = juce::Time::getMillisecondCounter();
        EXPECT_EQ (device->sendMessageNow (juce::MidiMessage (message.data(), (int) message.size())), c.taken);
        const auto elapsed = (int) (juce::Time::getMillisecondCounter() - start);

        // Nothing waited for beyond the call itself: done at once, or never done at all.
        EXPECT_EQ (calls->numDonePolls(), c.donePolls);
        EXPECT_LT (elapsed, c.delayMs + 500);
        EXPECT_EQ (calls->calls(), (juce::StringArray { "open 2", "prepare 599", sent, "unprepare" })) << "the header taken back once";

        // After a failed message the pedal holds an unknown part of it: the port takes
        // nothing more, and no header is handed over again.
        const auto before = calls->calls().size();
        EXPECT_EQ (device->sendMessageNow (juce::MidiMessage (message.data(), (int) message.size())), c.taken);
        EXPECT_EQ (calls->calls().size() == before, ! c.taken);

        device.reset();
        EXPECT_EQ (calls->count ("reset"), 0);
    }
}

namespace
{
/** A short image through the transport on the scripted driver, as the window sends it. */
struct ScriptedUpload
{
    explicit ScriptedUpload (std::shared_ptr<ScriptedCalls> callsToUse, int blocks = 3)
        : calls (std::move (callsToUse))
        , transport (true, false, scriptedWinmmLayer (calls))
        , firmware (PedalSysexFormat::buildImage (PedalSysexFormat::makeStandInPayload (blocks), PedalSysexFormat::placeholderManufacturerId))
        , protocol (&transport, &firmware)
    {
        transport.setOutputDevice (3); // the pedal
        pumpMessages();
    }

    bool runUntilEnded (int timeoutMs)
    {
        protocol.Upload();
        return pumpMessagesUntil ([this]
                                  { return protocol.getOutcome().hasEnded() && ! protocol.isThreadRunning(); },
                                  timeoutMs);
    }

    std::shared_ptr<ScriptedCalls> calls;
    MidiInterfaceClass transport;
    BytesFirmware firmware;
    BasicSysexProtocolClass protocol;
};
} // namespace

TEST (WinMidiOutputDevice, AMessageTheServiceDidNotTakeEndsTheUploadAsADisconnectedPedal)
{
    auto calls = std::make_shared<ScriptedCalls>();
    calls->doneBeforeSendReturns = true;
    calls->longDelaysMs = { 0, 1000 };
    calls->longResults = { Calls::noError, Calls::error };
    ScriptedUpload upload (calls);
    ASSERT_TRUE (upload.transport.IsConnected());

    ASSERT_TRUE (upload.runUntilEnded (10000));
    EXPECT_EQ (upload.protocol.getProgressText(),
               "Update failed: the pedal was disconnected after message 1 of 5. Reconnect it in update mode and press update again.");
    EXPECT_EQ (calls->count ("long"), 2) << "nothing after the failed message";
    EXPECT_EQ (calls->count ("reset"), 0);
}

TEST (WinMidiOutputDevice, ThePauseAfterEachMessageStaysFirmflowsOwnWhenTheServiceIsDoneOnReturn)
{
    // The service blocks a while in each midiOutLongMsg and returns with the buffer done: the
    // gap from one hand-over to the next is still at least the pacing Firmflow gives the
    // message, not the time the service took. 10 ms spare for the moments between a
    // hand-over's start and the driver's call, far less than a gap without the pause.
    auto calls = std::make_shared<ScriptedCalls>();
    calls->doneBeforeSendReturns = true;
    calls->sendLongDelayMs = 30;
    ScriptedUpload upload (calls);
    ASSERT_TRUE (upload.transport.IsConnected());

    ASSERT_TRUE (upload.runUntilEnded (10000));
    EXPECT_EQ (upload.protocol.getProgressText(), BasicSysexProtocolClass::completedText);

    const auto starts = calls->longSendStarts();
    ASSERT_EQ (starts.size(), 5u);

    for (size_t i = 1; i < starts.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto gap = starts[i].first - starts[i - 1].first;
        EXPECT_GE (gap, (double) BasicSysexProtocolClass::pacingMs ((juce::uint32) starts[i - 1].second) - 10.0);
    }
}
