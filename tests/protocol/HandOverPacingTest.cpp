#include "protocol/BasicSysexProtocolClass.h"
#include "support/BytesFirmware.h"
#include "support/FakeMidiDeviceLayer.h"
#include "support/ScriptedDeviceLayer.h"
#include "support/MessageLoop.h"
#include "support/RecordingTransport.h"
#include "transport/MidiInterfaceClass.h"
#include "transport/SimulatedPedal.h"
#include "transport/SimulatedPedalDeviceLayer.h"

#include <gtest/gtest.h>

#include <numeric>

// Where the pacing wait counts from depends on the hand-over. On Windows the toolkit's
// sendMessageNow returns only once the driver has taken a long message, so a hand-over can
// last longer than the wait that follows it: the wait then counts from just before the
// hand-over, so that the next message leaves as soon as it returns, never before its wait is
// over, and the long hand-over is not waited for twice. Where the hand-over returns at once,
// the wait counts from its end: a thread pre-empted between the moment it notes and the
// moment the device takes the message (a busy computer) can then only lengthen the gap.

namespace
{
using Ms = std::chrono::duration<double, std::milli>;

/** Equal messages through a recording transport, each gap measured from one hand-over to the next. */
class HandOverPacing : public testing::Test
{
protected:
    /** Sends `count` messages of `length` bytes to the end; the gaps between their hand-overs in ms. */
    std::vector<double> sendAndMeasureGaps (size_t length, size_t count, int timeoutMs)
    {
        BytesFirmware firmware (SysexImages::image (std::vector<size_t> (count, length)));
        BasicSysexProtocolClass protocol (&transport, &firmware); // destroyed first: its thread uses the others

        protocol.Upload();

        // A wait that went wrong once the hand-over had used it up (an unsigned time left
        // going below zero) would never end.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! protocol.isThreadRunning(); }, timeoutMs));
        pumpMessages (20);
        EXPECT_DOUBLE_EQ (protocol.getProgress(), ProtocolBaseClass::Done);

        const auto txs = transport.transmissions();
        EXPECT_EQ (txs.size(), count);
        std::vector<double> gaps;

        for (size_t i = 1; i < txs.size(); ++i)
            gaps.push_back (Ms (txs[i].time - txs[i - 1].time).count());

        return gaps;
    }

    RecordingTransport transport;
};

/** An output whose sends return only once the device has taken the message. */
struct WaitingOutput final : public MidiDeviceLayer::OutputDevice
{
    bool sendMessageNow (const juce::MidiMessage&) override { return true; }
    bool sendWaitsUntilTaken() const override { return true; }
};
} // namespace

TEST_F (HandOverPacing, AfterAHandOverLongerThanItsWaitTheNextMessageLeavesWhenItReturnsNeverBefore)
{
    constexpr size_t length = 300;
    constexpr size_t messages = 6;
    constexpr auto handOver = std::chrono::milliseconds (200);
    const auto waitMs = (double) BasicSysexProtocolClass::pacingMs ((juce::uint32) length); // 110 ms
    ASSERT_GT ((double) handOver.count(), waitMs);

    transport.setTxDuration (handOver);
    const auto gaps = sendAndMeasureGaps (length, messages, 20000);
    ASSERT_EQ (gaps.size(), messages - 1);

    for (size_t i = 0; i < gaps.size(); ++i)
        EXPECT_GE (gaps[i], waitMs) << "gap before message " << i + 1;

    // Counted from the end of each hand-over instead, every gap would be at least
    // 200 + 110 ms; from its start they are about 200 ms.
    EXPECT_LT (std::accumulate (gaps.begin(), gaps.end(), 0.0), (double) (messages - 1) * ((double) handOver.count() + waitMs));
}

TEST_F (HandOverPacing, NoMessageLeavesEarlyWhenTheThreadIsHeldUpBeforeTheDeviceTakesIt)
{
    constexpr size_t length = 30;
    constexpr size_t messages = 8;
    constexpr auto holdUp = std::chrono::milliseconds (15);
    const auto waitMs = (double) BasicSysexProtocolClass::pacingMs ((juce::uint32) length); // 20 ms
    ASSERT_LT ((double) holdUp.count(), waitMs);

    transport.setHoldUpBeforeTaking (holdUp); // the first, third, ... message
    ASSERT_FALSE (transport.txWaitsUntilTaken());
    const auto gaps = sendAndMeasureGaps (length, messages, 10000);
    ASSERT_EQ (gaps.size(), messages - 1);

    // Counted from the moment noted before the hand-over, every gap after a held-up message
    // would be the hold-up (15 ms) short of its wait.
    for (size_t i = 0; i < gaps.size(); ++i)
        EXPECT_GE (gaps[i], waitMs) << "gap before message " << i + 1;
}

// The MIDI transport answers for the device that takes its messages: the protocol must count a
// wait from the start of a hand-over only where the device holds the hand-over until it has the message.
TEST (HandOverKind, TheMidiTransportWaitsUntilTakenExactlyWhereItsOpenDeviceDoes)
{
    {
        MidiInterfaceClass transport (true, false, std::make_unique<FakeMidiDeviceLayer> (juce::StringArray { "Pedal" }, juce::StringArray {}));
        EXPECT_FALSE (transport.txWaitsUntilTaken()) << "nothing open";

        transport.openOutputDevice (1);
        ASSERT_TRUE (transport.IsConnected());
        EXPECT_FALSE (transport.txWaitsUntilTaken()) << "a device that returns at once";
    }
    {
        const juce::Array<juce::MidiDeviceInfo> outputs { juce::MidiDeviceInfo ("Slow", "slow-0") };
        MidiInterfaceClass transport (true, false, std::make_unique<ScriptedDeviceLayer> (outputs, [] (const juce::String&)
                                                                                            { return std::make_unique<WaitingOutput>(); }));
        transport.openOutputDevice (1);
        ASSERT_TRUE (transport.IsConnected());
        EXPECT_TRUE (transport.txWaitsUntilTaken()) << "a device that holds the hand-over";
    }
    {
        // With the simulated pedal offered, the system's devices come through a layer over them.
        const juce::Array<juce::MidiDeviceInfo> outputs { juce::MidiDeviceInfo ("Slow", "slow-0") };
        auto system = std::make_unique<ScriptedDeviceLayer> (outputs, [] (const juce::String&)
                                                             { return std::make_unique<WaitingOutput>(); });
        MidiInterfaceClass transport (true, false, std::make_unique<SimulatedPedalDeviceLayer> (std::move (system), std::make_shared<SimulatedPedal>()));
        transport.openOutputDevice (1);
        ASSERT_TRUE (transport.IsConnected());
        EXPECT_TRUE (transport.txWaitsUntilTaken()) << "a device beside the simulated pedal that holds the hand-over";
    }
}
