/*
 * Sends the complete built-in image through the sysex protocol at its real pace. The recorded
 * transmissions are then walked in order to check their boundaries, addresses and gaps, and after
 * them the progress broadcasts and status texts.
 */
#include "firmware/ZarnVibratoFirmwareClass.h"
#include "protocol/BasicSysexProtocolClass.h"
#include "support/MessageLoop.h"
#include "support/ProgressRecorder.h"
#include "support/RecordingTransport.h"

#include <gtest/gtest.h>

// The whole built-in image in real time: about 83 s.
TEST (SysexUploadSlow, SendsTheBuiltInImageAs399PacedMessages)
{
    RecordingTransport transport;
    ZarnVibratoFirmwareClass firmware;
    // Lets each recorded broadcast note how many messages had gone out by then, which sentThen
    // reports below.
    ProgressRecorder recorder ([&] { return transport.txCount(); });
    auto protocol = std::make_unique<BasicSysexProtocolClass> (&transport, &firmware); // goes first: its thread calls the recorder
    recorder.listenTo (*protocol);

    protocol->Upload();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! protocol->isThreadRunning(); }, 300000));
    pumpMessages();

    const auto txs = transport.transmissions();
    ASSERT_EQ (txs.size(), 399u);

    const auto* image = firmware.getCodePtr();
    size_t offset = 0;

    for (size_t i = 0; i < txs.size(); ++i)
    {
        // A 9-byte message at each end and 397 of 599 between them: 9 + 397 * 599 + 9 = 237821.
        const auto expectedLength = (i == 0 || i == 398) ? 9u : 599u;
        ASSERT_EQ (txs[i].bytes.size(), expectedLength) << i;
        EXPECT_EQ (txs[i].pointer, image + offset) << i;
        EXPECT_EQ (txs[i].bytes.front(), 0xF0) << i;
        EXPECT_EQ (txs[i].bytes.back(), 0xF7) << i;
        EXPECT_FALSE (txs[i].enabledAtTx) << i;

        if (i > 0)
        {
            const auto required = (double) BasicSysexProtocolClass::pacingMs ((juce::uint32) txs[i - 1].bytes.size());
            const std::chrono::duration<double, std::milli> gap = txs[i].time - txs[i - 1].time;
            // One millisecond of slack for the resolution of the tick.
            EXPECT_GE (gap.count(), required - 1.0) << "gap before Tx " << i;
        }

        offset += expectedLength;
    }

    EXPECT_EQ (offset, 237821u);

    // Done is shown after the opening message and 396 data blocks, 237,213 bytes; 100 broadcasts in all.
    const auto broadcasts = recorder.fromOtherThreads();
    ASSERT_FALSE (broadcasts.empty());
    // A 599-byte message moves the progress by about 0.0025, so no hundredth from 0.01 to 1.00 is
    // skipped.
    EXPECT_EQ (broadcasts.size(), 100u);
    EXPECT_DOUBLE_EQ (broadcasts.back().progress, ProtocolBaseClass::Done);
    // 237213 / 237821 is 0.9974, which rounds to 1.00, while one block earlier 0.9949 still rounds
    // to 0.99. The last two messages therefore change nothing.
    EXPECT_EQ (broadcasts.back().sentThen, 397u);

    EXPECT_EQ (recorder.texts(), juce::StringArray ({ "Uploading firmware", "Update completed" }));
    EXPECT_TRUE (transport.isEnabled());
}
