/*
 * Exercises the upload base class through a minimal subclass whose thread counts its runs, may ask
 * once for a transport change and then idles. The fixture joins it to a recording transport, a
 * small image and a progress recorder. The tests play the message thread: they pump the loop when
 * the upload thread needs the MessageManager lock, and hold it back to show that an exit request
 * alone ends a wait.
 */
#include "protocol/ProtocolBaseClass.h"
#include "support/BytesFirmware.h"
#include "support/MessageLoop.h"
#include "support/ProgressRecorder.h"
#include "support/RecordingTransport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
/** A protocol whose thread optionally changes the transport's enablement once, then idles until told to exit. */
class IdleProtocol final : public ProtocolBaseClass
{
public:
    IdleProtocol (InterfaceBaseClass* t, FirmwareBaseClass* f) : ProtocolBaseClass (t, f) {}
    // The thread must end here and not in a base destructor, because run() uses the atomics below,
    // which are gone by then.
    ~IdleProtocol() override { stopThread (2000); }

    void run() override
    {
        runs.fetch_add (1);

        if (disableTransportFirst)
            lockResult = setTransportEnabled (false) ? 1 : 0;

        // The wait has no timeout, so a notification or an exit request has to end it. The loop
        // sends the thread back to sleep after a wake-up that was no exit request.
        while (! threadShouldExit())
            wait (-1);
    }

    std::atomic<bool> disableTransportFirst { false };
    // Stays -1 until the lock attempt has been answered, then 1 for a change made and 0 for one
    // given up, so that a test can tell "not yet" from "refused".
    std::atomic<int> lockResult { -1 };
    std::atomic<int> runs { 0 };
};

struct ProtocolBase : public testing::Test
{
    ProtocolBase() { recorder.listenTo (protocol); }

    RecordingTransport transport;
    BytesFirmware firmware { SysexImages::message (3) };
    ProgressRecorder recorder; // outlives the protocol
    // Declared last and so destroyed first: its thread is stopped while the transport and firmware
    // it points to still exist.
    IdleProtocol protocol { &transport, &firmware };
};

juce::uint32 msSince (juce::uint32 start)
{
    // Unsigned subtraction keeps this right even if the counter wraps between the two readings.
    return juce::Time::getMillisecondCounter() - start;
}
} // namespace

TEST_F (ProtocolBase, IsAnUnstartedThreadNamedProtocolThreadThatDestroysAtOnce)
{
    EXPECT_EQ (protocol.getThreadName(), "Protocol Thread");
    EXPECT_FALSE (protocol.isThreadRunning());
    EXPECT_DOUBLE_EQ (ProtocolBaseClass::Done, 1.0);

    const auto start = juce::Time::getMillisecondCounter();
    {
        IdleProtocol neverStarted (&transport, &firmware);
    }
    EXPECT_LT (msSince (start), 100u);
}

TEST_F (ProtocolBase, UploadWhileStoppedResetsTheProgressAndStartsTheThread)
{
    protocol.setProgress (0.35);
    recorder.clear();

    protocol.Upload();

    EXPECT_DOUBLE_EQ (protocol.getProgress(), 0.0);
    EXPECT_EQ (recorder.count(), 1u);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return protocol.runs.load() == 1; }));
    EXPECT_TRUE (protocol.isThreadRunning());
}

TEST_F (ProtocolBase, UploadWhileRunningResetsOnlyAFinishedProgressAndNeverRestarts)
{
    protocol.Upload();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return protocol.runs.load() == 1; }));

    protocol.setProgress (0.5);
    const auto before = recorder.count();
    protocol.Upload(); // an upload under way: nothing
    EXPECT_DOUBLE_EQ (protocol.getProgress(), 0.5);
    EXPECT_EQ (recorder.count(), before);

    protocol.setProgress (0.999); // rounds to Done
    protocol.Upload();
    EXPECT_DOUBLE_EQ (protocol.getProgress(), 0.0);
    // One broadcast for the step from 0.5 to the rounded 1.0, and one for the reset to 0.0.
    EXPECT_EQ (recorder.count(), before + 2);

    pumpMessages();
    EXPECT_EQ (protocol.runs.load(), 1);
}

TEST_F (ProtocolBase, TheThreadChangesTheTransportUnderTheMessageManagerLock)
{
    protocol.disableTransportFirst = true;
    protocol.Upload();

    ASSERT_TRUE (pumpMessagesUntil ([&] { return protocol.lockResult.load() != -1; }));
    EXPECT_EQ (protocol.lockResult.load(), 1);
    EXPECT_FALSE (transport.isEnabled());
}

TEST_F (ProtocolBase, AThreadAskedToExitGivesUpTheLockInsteadOfBeingKilled)
{
    protocol.disableTransportFirst = true;
    protocol.Upload();

    // Without pumping, the message thread never grants the lock: only the exit request ends the wait.
    juce::Thread::sleep (50);
    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (protocol.stopThread (2000));
    EXPECT_LT (msSince (start), 1000u);

    EXPECT_EQ (protocol.lockResult.load(), 0);
    EXPECT_TRUE (transport.isEnabled());
}

TEST_F (ProtocolBase, AnExitRequestAloneWakesTheThreadsWait)
{
    protocol.Upload();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return protocol.runs.load() == 1; }));
    // Gives the thread time to get from counting its run into its wait, so that the exit request
    // meets a sleeping thread.
    juce::Thread::sleep (20);

    const auto start = juce::Time::getMillisecondCounter();
    protocol.signalThreadShouldExit();
    EXPECT_TRUE (protocol.waitForThreadToExit (1000));
    EXPECT_LT (msSince (start), 500u);
}
