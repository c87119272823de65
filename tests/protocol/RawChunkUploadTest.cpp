/*
 * Runs the raw protocol against a recording transport and checks how it cuts an image into chunks
 * of up to 64 bytes, how it spaces them and what it tells its listeners. Each test loads an image,
 * calls Upload on the message thread and pumps the loop, since progress is broadcast from the
 * upload thread under the MessageManager lock. The thread outlives a pass and sleeps until the
 * next Upload, so the end of a pass is read from the recorded progress and not from the thread
 * ending. CPU time shows whether the sleep is a real one.
 */
#include "firmware/ZarnVibratoFirmwareClass.h"
#include "protocol/BasicProtocolClass.h"
#include "support/BytesFirmware.h"
#include "support/MessageLoop.h"
#include "support/ProgressRecorder.h"
#include "support/RecordingTransport.h"

#include <gtest/gtest.h>

#include <time.h>

namespace
{
using Ms = std::chrono::duration<double, std::milli>;

std::vector<juce::uint8> bytes (size_t count)
{
    std::vector<juce::uint8> data (count);

    // The values run 1, 8, 15 and so on modulo 256. Bytes 64 apart differ by 448 mod 256 = 192, so
    // a chunk taken from the neighbouring offset cannot pass for the right one.
    for (size_t i = 0; i < count; ++i)
        data[i] = (juce::uint8) (i * 7 + 1);

    return data;
}

double cpuMs()
{
    // All threads' processor time; mingw's winpthreads gives the same clock on Windows.
    timespec now {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
}

/** The process's CPU time over a quiet spell of the test's own thread: only the protocol can use any. */
double cpuMsWhileIdling (int ms)
{
    const auto before = cpuMs();
    juce::Thread::sleep (ms);
    return cpuMs() - before;
}

juce::uint32 msSince (juce::uint32 start)
{
    return juce::Time::getMillisecondCounter() - start;
}

class RawChunkUpload : public testing::Test
{
protected:
    void load (std::vector<juce::uint8> image)
    {
        // The old protocol goes before its firmware and recorder are replaced, because its thread
        // may still be using them. The transport is kept, so its transmission count runs on from
        // one load to the next.
        protocol.reset();
        firmware = std::make_unique<BytesFirmware> (std::move (image));
        protocol = std::make_unique<BasicProtocolClass> (&transport, firmware.get());
        recorder = std::make_unique<ProgressRecorder>();
        recorder->listenTo (*protocol);
    }

    /** A pass has ended when the listener has been shown Done from the upload thread; the thread stays alive. */
    bool runPass (size_t expectedTxCount)
    {
        // Calls on the message thread are left out, because Upload's own announcement carries a
        // progress value too. The search covers everything since load(), so after one complete
        // pass it stays true and cannot detect the end of a second.
        const auto doneShown = [&]
        {
            for (auto& call : recorder->calls())
                if (! call.onMessageThread && call.progress == ProtocolBaseClass::Done)
                    return true;

            return false;
        };

        return pumpMessagesUntil ([&] { return transport.txCount() >= expectedTxCount && doneShown(); });
    }

    RecordingTransport transport;
    std::unique_ptr<BytesFirmware> firmware;
    std::unique_ptr<ProgressRecorder> recorder;
    std::unique_ptr<BasicProtocolClass> protocol; // destroyed first: its thread uses the others
};
} // namespace

TEST_F (RawChunkUpload, CutsTheImageInto64ByteChunksAtFixedOffsetsWith16MsAfterEach)
{
    struct Case
    {
        size_t size;
        std::vector<size_t> chunks;
    };

    // The built-in image, 237,821 bytes, is 3,715 whole chunks and one of 61 bytes: its last
    // three chunks stand for it, sent as it would be, without waiting a minute for the rest.
    ASSERT_EQ (ZarnVibratoFirmwareClass::codeSize, 237821u);
    // 237821 % 64 is 61, so this is 128 + 61 = 189 bytes, cut into 64, 64 and 61.
    const auto builtInTail = 64 * 2 + ZarnVibratoFirmwareClass::codeSize % 64;

    for (auto& c : { Case { 1, { 1 } }, Case { 64, { 64 } }, Case { 65, { 64, 1 } }, Case { 191, { 64, 64, 63 } },
                     Case { builtInTail, { 64, 64, 61 } } })
    {
        SCOPED_TRACE (c.size);
        // Transmissions of the earlier cases are still in the transport, so this case's own begin
        // at this index.
        const auto before = transport.txCount();
        load (bytes (c.size));

        protocol->Upload();
        ASSERT_TRUE (runPass (before + c.chunks.size()));
        // Long enough for two further waits of 16 ms.
        pumpMessages (40); // a wrong further chunk would come within a chunk's wait

        const auto all = transport.transmissions();
        const std::vector<RecordingTransport::Event> txs (all.begin() + (long) before, all.end());
        ASSERT_EQ (txs.size(), c.chunks.size());

        for (size_t i = 0; i < txs.size(); ++i)
        {
            // Comparing addresses as well as contents shows that the chunk is handed over from the
            // image itself and not from a copy.
            EXPECT_EQ (txs[i].pointer, firmware->getCodePtr() + 64 * i) << i;
            ASSERT_EQ (txs[i].bytes.size(), c.chunks[i]) << i;
            EXPECT_TRUE (std::equal (txs[i].bytes.begin(), txs[i].bytes.end(), firmware->getCodePtr() + 64 * i)) << i;
            EXPECT_TRUE (txs[i].enabledAtTx) << i; // this upload leaves the transport alone

            if (i > 0)
            {
                EXPECT_GE (Ms (txs[i].time - txs[i - 1].time).count(), 16.0) << i;
            }
        }

        EXPECT_TRUE (protocol->isThreadRunning()); // alive between passes
    }
}

TEST_F (RawChunkUpload, ProgressIsShownPerChunkInHundredthsAndUploadLeavesItAsItIs)
{
    load (bytes (64 * 4));
    protocol->setProgress (0.5);

    protocol->Upload();
    EXPECT_DOUBLE_EQ (protocol->getProgress(), 0.5); // until the first chunk has gone
    ASSERT_TRUE (runPass (4));

    std::vector<double> shown;
    for (auto& call : recorder->calls())
        if (! call.onMessageThread)
            shown.push_back (call.progress);

    // Each chunk is 64 of 256 bytes, a quarter of the image. The 0.5 set by the test was broadcast
    // on the message thread and is filtered out above, so the 0.5 here belongs to the second
    // chunk.
    EXPECT_EQ (shown, (std::vector<double> { 0.25, 0.5, 0.75, 1.0 }));
}

TEST_F (RawChunkUpload, TheResetAnnouncementDoesNotNameTheProtocol)
{
    load (bytes (10));

    protocol->Upload();
    ASSERT_TRUE (runPass (1));
    pumpMessages();

    const auto calls = recorder->calls();
    // Chunk progress arrives on the upload thread, so the first call on the message thread is
    // Upload's announcement.
    const auto announcement = std::find_if (calls.begin(), calls.end(), [] (auto& c) { return c.onMessageThread; });
    ASSERT_NE (announcement, calls.end());
    EXPECT_NE (announcement->changedObject, protocol.get());
    EXPECT_NE (announcement->changedObject, nullptr);
}

TEST_F (RawChunkUpload, ASecondUploadDuringAPassChangesNothing)
{
    load (bytes (64 * 5));

    protocol->Upload();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return transport.txCount() == 1; }));
    pumpMessages();
    // Taken in mid-pass, so that the last check can show that progress kept arriving after the
    // second Upload.
    const auto messagesBefore = recorder->calls().size();

    protocol->Upload();
    pumpMessages (20);
    ASSERT_TRUE (runPass (5));
    // Several chunk waits long, so a pass started by the second Upload would show up as a sixth
    // transmission.
    pumpMessages (60);

    EXPECT_EQ (transport.txCount(), 5u);

    size_t announcements = 0;
    for (auto& call : recorder->calls())
        announcements += call.onMessageThread ? 1 : 0;

    EXPECT_EQ (announcements, 1u); // only the first Upload's
    EXPECT_GT (recorder->calls().size(), messagesBefore);
}

TEST_F (RawChunkUpload, AnUploadAfterACompletedPassStartsANewPassAtTheFirstByteOnTheSameThread)
{
    load (bytes (100));

    protocol->Upload();
    ASSERT_TRUE (runPass (2));
    const auto thread = protocol->getThreadId();

    protocol->Upload();
    EXPECT_DOUBLE_EQ (protocol->getProgress(), ProtocolBaseClass::Done); // shown until the first chunk
    // Waits for the count alone, because the first pass has already left a Done in the recorder
    // and runPass would see that one.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return transport.txCount() == 4; }));

    const auto txs = transport.transmissions();
    // Each pass cuts the 100 bytes into 64 and 36, so entries 2 and 3 are the second pass.
    EXPECT_EQ (txs[2].pointer, firmware->getCodePtr());
    EXPECT_EQ (txs[2].bytes.size(), 64u);
    EXPECT_EQ (txs[3].bytes.size(), 36u);
    EXPECT_TRUE (protocol->isThreadRunning());
    EXPECT_EQ (protocol->getThreadId(), thread);
}

TEST_F (RawChunkUpload, TheThreadIdlesBetweenPassesWithoutUsingTheProcessor)
{
    load (bytes (64));

    protocol->Upload();
    ASSERT_TRUE (runPass (1));

    // A thread that kept checking would use the whole spell.
    EXPECT_LT (cpuMsWhileIdling (300), 100.0);
    EXPECT_TRUE (protocol->isThreadRunning());
    EXPECT_EQ (transport.txCount(), 1u);
}

TEST_F (RawChunkUpload, AnImageWithoutBytesSendsNothingAndLetsTheThreadIdle)
{
    // With no first chunk to send there is no progress to wait for either, so this test pumps for
    // a while instead of calling runPass.
    load ({});

    protocol->Upload();
    pumpMessages();

    EXPECT_LT (cpuMsWhileIdling (300), 100.0);
    EXPECT_EQ (transport.txCount(), 0u);
    EXPECT_TRUE (protocol->isThreadRunning());

    protocol->Upload(); // re-armed, and idle again at once
    pumpMessages();
    EXPECT_LT (cpuMsWhileIdling (200), 70.0);
    EXPECT_EQ (transport.txCount(), 0u);
}

TEST_F (RawChunkUpload, DestroyingTheProtocolReturnsPromptlyDuringAndBetweenPasses)
{
    for (const bool duringPass : { true, false })
    {
        SCOPED_TRACE (duringPass ? "during a pass" : "between passes");
        // Twenty chunks with 16 ms after each take at least 320 ms, so the pass is still under way
        // when its first chunk has been seen.
        load (bytes (64 * 20));

        protocol->Upload();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return transport.txCount() >= 1; }));

        if (! duringPass)
        {
            ASSERT_TRUE (runPass (20));
        }

        const auto sent = transport.txCount();
        const auto start = juce::Time::getMillisecondCounter();
        protocol.reset();
        EXPECT_LT (msSince (start), 500u);
        // One more chunk may go out between reading the count and the thread noticing the exit
        // request, but not a second.
        EXPECT_LE (transport.txCount(), sent + 1);
    }
}
