#include "protocol/BasicSysexProtocolClass.h"
#include "support/BytesFirmware.h"
#include "support/MessageLoop.h"
#include "support/RecordingTransport.h"

#include <gtest/gtest.h>

// On Windows the toolkit's sendMessageNow returns only once the driver has taken a long
// message, so a hand-over can last longer than the wait that follows it. The wait counts
// from just before the hand-over: the next message then leaves as soon as the hand-over
// returns, never before its wait is over, and the slow hand-over is not waited for twice.

namespace
{
using Ms = std::chrono::duration<double, std::milli>;
} // namespace

TEST (SlowHandOver, TheNextMessageLeavesWhenTheHandOverReturnsNeverBeforeItsWait)
{
    constexpr size_t length = 300;
    constexpr size_t messages = 6;
    constexpr auto handOver = std::chrono::milliseconds (200);
    const auto waitMs = (double) BasicSysexProtocolClass::pacingMs ((juce::uint32) length); // 110 ms
    ASSERT_GT ((double) handOver.count(), waitMs);

    RecordingTransport transport;
    transport.setTxDuration (handOver);
    BytesFirmware firmware (SysexImages::image ({ length, length, length, length, length, length }));
    BasicSysexProtocolClass protocol (&transport, &firmware); // destroyed first: its thread uses the others

    protocol.Upload();

    // A wait that went wrong once the hand-over had used it up (an unsigned time left
    // going below zero) would never end.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! protocol.isThreadRunning(); }, 20000));
    pumpMessages (20);

    const auto txs = transport.transmissions();
    ASSERT_EQ (txs.size(), messages);

    double total = 0.0;

    for (size_t i = 1; i < txs.size(); ++i)
    {
        const auto gap = Ms (txs[i].time - txs[i - 1].time).count();
        EXPECT_GE (gap, waitMs) << "gap before message " << i;
        total += gap;
    }

    // Counted from the end of each hand-over instead, every gap would be at least
    // 200 + 110 ms; from its start they are about 200 ms.
    EXPECT_LT (total, (double) (messages - 1) * ((double) handOver.count() + waitMs));
    EXPECT_DOUBLE_EQ (protocol.getProgress(), ProtocolBaseClass::Done);
}
